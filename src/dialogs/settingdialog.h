#pragma once
// The settings dialog: start with the system, closing to the tray, the copy link,
// the history count and the cloud options. Nothing is applied before Save.

#include <QVector>

#include "moveddialog.h"
#include "speechrules.h"

class QComboBox;
namespace Ui { class CSettingDialog; }

class CSettingDialog : public CMovedDialog
{
    Q_OBJECT
public:
    explicit CSettingDialog(QWidget *parent = nullptr);
    ~CSettingDialog() override;

    Ui::CSettingDialog *form() const { return ui; }
    // The installed voices (taken from the program's speech at construction): the
    // voice lists per language and the line that says which are installed.
    void SetVoices(const QVector<VoiceInfo> &voices, bool listed, const QString &problem);

signals:
    // A computer was linked in the link dialog opened from here.
    void computerLinked();

public slots:
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    [[nodiscard]] QComboBox *VoiceBox(SpeechLanguage lang) const;

    Ui::CSettingDialog *ui;
};

#pragma once
// The settings dialog: start with the system, closing to the tray, the copy link,
// the history count and the cloud options. Nothing is applied before Save.

#include "app/moveddialog.h"

namespace Ui { class CSettingDialog; }

class CSettingDialog : public CMovedDialog
{
    Q_OBJECT
public:
    explicit CSettingDialog(QWidget *parent = nullptr);
    ~CSettingDialog() override;

    Ui::CSettingDialog *form() const { return ui; }

public slots:
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    Ui::CSettingDialog *ui;
};

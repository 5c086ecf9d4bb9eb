#pragma once
// The feedback dialog: a user name and a text, posted with the device id to the web
// site; the reply's marker "feedback_is_ok" says it arrived. Posts without blocking:
// the dialog stays usable while the request runs (with the helper's time limit).

#include "moveddialog.h"

namespace Ui { class QFeedbackDialog; }
class QNetworkAccessManager;
class QNetworkReply;

class QFeedbackDialog : public CMovedDialog
{
    Q_OBJECT
public:
    explicit QFeedbackDialog(QWidget *parent = nullptr);
    ~QFeedbackDialog() override;
    Ui::QFeedbackDialog *form() const { return ui; }

public slots:
    void on_btnSubmit_clicked();
    void on_btnClose_clicked();
    void replyFinished(QNetworkReply *reply);

signals:
    // The outcome was shown (tests): true for the success message.
    void submitted(bool ok);

private:
    Ui::QFeedbackDialog *ui;
    QNetworkAccessManager *m_pManager;
};

#include "feedbackdialog.h"
#include "ui_feedbackdialog.h"

#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "appconfig.h"
#include "logging.h"
#include "devicetoken.h"
#include "httpclient.h"
#include "syncjobs.h"
#include "syncwire.h"

namespace {
void message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.exec();
}
} // namespace

QFeedbackDialog::QFeedbackDialog(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::QFeedbackDialog)
    , m_pManager(new QNetworkAccessManager(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setLayoutDirection(CAppConfig::Instance()->m_nLang == LangArabic ? Qt::RightToLeft : Qt::LeftToRight);
    connect(m_pManager, &QNetworkAccessManager::finished, this, &QFeedbackDialog::replyFinished);
}

QFeedbackDialog::~QFeedbackDialog()
{
    delete ui;
}

void QFeedbackDialog::on_btnClose_clicked()
{
    close();
}

void QFeedbackDialog::on_btnSubmit_clicked()
{
    const QString user = ui->le_username->text();
    const QString content = ui->te_content->toPlainText();
    if (user.isEmpty()) {
        message(tr("Please input the Username!"));
        return;
    }
    if (content.isEmpty()) {
        message(tr("Please input the feedback content!"));
        return;
    }
    // The token first (the keyring answers by callback), then the post; the dialog
    // stays usable meanwhile.
    CDeviceTokenStore::Instance().Read(this, [this, user, content](const QString &token) {
        const ServerContext ctx = ServerContext::FromConfig();
        const QUrl url = SyncWire::feedbackUrl(ctx.websiteBase, ctx.deviceId);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setTransferTimeout(CHttpClient::ConfiguredTransferTimeout());
        if (!token.isEmpty() && SyncWire::sendsTokenTo(url, ctx.cloudBase))
            request.setRawHeader(SyncWire::kTokenHeader, token.toUtf8());
        qCDebug(lcNet) << "Post data:" << CHttpClient::LoggableUrl(url); // never the user's text
        m_pManager->post(request, SyncWire::feedbackBody(user, content));
    });
}

void QFeedbackDialog::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    bool ok = false;
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcNet) << "SYNC ERROR:" << reply->errorString();
    } else {
        const QString body = QString::fromUtf8(reply->readAll());
        ok = SyncWire::feedbackAccepted(body);
        qCDebug(lcNet) << "replyFinished:" << (ok ? "accepted" : "not accepted");
    }
    // A network failure is told too: the user must not think the message arrived.
    message(ok ? tr("Submit Feedback is ok,Thanks for support!") : tr("Submit Feedback Failed,Please Check the network!"));
    emit submitted(ok);
    if (ok)
        close();
}

#include "net/httpclient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>

#include "app/logging.h"

using namespace Qt::StringLiterals;

CHttpClient::CHttpClient()
    : m_pManager(std::make_unique<QNetworkAccessManager>()), m_nTimeoutMs(ConfiguredTransferTimeout())
{
}

CHttpClient::~CHttpClient() = default;

int CHttpClient::ConfiguredTransferTimeout()
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s);
    bool ok = false;
    const int ms = s.value(u"Net/TransferTimeout"_s).toInt(&ok);
    return ok && ms > 0 ? ms : kDefaultTransferTimeoutMs;
}

QString CHttpClient::LoggableUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

QString CHttpClient::Get(const QString &url)
{
    return Get(QUrl(url));
}

QString CHttpClient::Get(const QUrl &url)
{
    QNetworkRequest request(url);
    if (m_nTimeoutMs > 0)
        request.setTransferTimeout(m_nTimeoutMs);
    ApplyHeaders(request);
    return Run("GET", m_pManager->get(request), url, true);
}

QString CHttpClient::Post(const QString &url, const QByteArray &data)
{
    return Post(QUrl(url), data);
}

QString CHttpClient::Post(const QUrl &url, const QByteArray &data, const QByteArray &contentType)
{
    QNetworkRequest request(url);
    if (m_nTimeoutMs > 0)
        request.setTransferTimeout(m_nTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    ApplyHeaders(request);
    return Run("POST", m_pManager->post(request, data), url, false);
}

void CHttpClient::ApplyHeaders(QNetworkRequest &request) const
{
    for (const auto &[name, value] : m_vecHeaders)
        request.setRawHeader(name, value);
}

QString CHttpClient::Run(const char *method, QNetworkReply *reply, const QUrl &url, bool emptyOnError)
{
    QElapsedTimer clock;
    clock.start();
    // Quit on this reply's own signal: nested requests of other helpers finish on their
    // own managers and never end this wait.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // The wait can end early when the application quits; a reply cut there is a failure,
    // never a short body.
    if (!reply->isFinished())
        reply->abort();

    m_nLastError = int(reply->error());
    m_nLastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A transfer timeout aborts the reply with OperationCanceledError; nothing else here
    // cancels it.
    m_bLastTimedOut = reply->error() == QNetworkReply::OperationCanceledError;
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();

    qCDebug(lcNet).nospace().noquote() << method << " " << LoggableUrl(url) << " status " << m_nLastStatus << ", "
                             << body.size() << " bytes, " << clock.elapsed() << " ms";
    if (m_bLastTimedOut)
        qCDebug(lcNet).nospace().noquote() << "http request timed out after " << m_nTimeoutMs
                                << " ms: " << LoggableUrl(url);
    if (m_nLastError != QNetworkReply::NoError && emptyOnError) {
        qCDebug(lcNet) << "http request error:" << m_nLastError;
        return QString();
    }
    return QString::fromUtf8(body);
}

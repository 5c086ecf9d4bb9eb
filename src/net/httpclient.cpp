#include "httpclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "logging.h"
#include "settingsstore.h"

using namespace Qt::StringLiterals;

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("CHttpClient", text);
}

bool isUnreachable(int error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}
} // namespace

QString HttpResult::Problem() const
{
    if (Ok())
        return QString();
    if (timedOut) {
        return timeoutMs % 1000 == 0 ? tr("no answer within %1 s").arg(timeoutMs / 1000)
                                     : tr("no answer within %1 ms").arg(timeoutMs);
    }
    if (status >= 500)
        return tr("the service failed (%1)").arg(status);
    if (status >= 400)
        return tr("the service refused the request (%1)").arg(status);
    if (isUnreachable(error) || status == 0)
        return tr("cannot reach %1").arg(host);
    return tr("the request failed (%1)").arg(error);
}

void CHttpCall::Abort()
{
    if (!m_pReply)
        return;
    QNetworkReply *reply = m_pReply;
    m_pReply.clear();
    // abort() emits finished at once: nobody may hear it.
    QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
    reply->abort();
    reply->deleteLater();
}

bool CHttpCall::IsRunning() const
{
    return m_pReply && !m_pReply->isFinished();
}

CHttpClient::CHttpClient()
    : m_pManager(std::make_unique<QNetworkAccessManager>()), m_nTimeoutMs(ConfiguredTransferTimeout())
{
}

CHttpClient::~CHttpClient() = default;

void CHttpClient::SetRawHeader(const QByteArray &name, const QByteArray &value)
{
    m_vecHeaders.append({name, value});
}

int CHttpClient::ConfiguredTransferTimeout()
{
    const int ms = SettingsStore::TransferTimeoutMs();
    return ms > 0 ? ms : kDefaultTransferTimeoutMs;
}

QString CHttpClient::LoggableUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

QNetworkRequest CHttpClient::Request(const QUrl &url) const
{
    QNetworkRequest request(url);
    if (m_nTimeoutMs > 0)
        request.setTransferTimeout(m_nTimeoutMs);
    for (const auto &[name, value] : m_vecHeaders)
        request.setRawHeader(name, value);
    return request;
}

CHttpCall CHttpClient::Get(const QUrl &url, QObject *context, Done done)
{
    return Watch("GET", m_pManager->get(Request(url)), url, context, std::move(done));
}

CHttpCall CHttpClient::Post(const QUrl &url, const QByteArray &data, QObject *context, Done done,
                            const QByteArray &contentType)
{
    QNetworkRequest request = Request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return Watch("POST", m_pManager->post(request, data), url, context, std::move(done));
}

CHttpCall CHttpClient::Watch(const char *method, QNetworkReply *reply, const QUrl &url, QObject *context, Done done)
{
    QElapsedTimer clock;
    clock.start();
    const int timeoutMs = m_nTimeoutMs;
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [reply, method, url, clock, timeoutMs, done = std::move(done)] {
                         HttpResult r;
                         r.error = int(reply->error());
                         r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                         // A transfer timeout aborts the reply with OperationCanceledError; our
                         // own abort never reaches here (it disconnects first).
                         r.timedOut = reply->error() == QNetworkReply::OperationCanceledError;
                         r.timeoutMs = timeoutMs;
                         r.host = url.host();
                         r.body = reply->isOpen() ? reply->readAll() : QByteArray();
                         reply->deleteLater();
                         qCDebug(lcNet).nospace().noquote()
                             << method << " " << LoggableUrl(url) << " status " << r.status << ", " << r.body.size()
                             << " bytes, " << clock.elapsed() << " ms" << (r.timedOut ? ", timed out" : "");
                         if (!r.Ok())
                             qCDebug(lcNet) << "http request error:" << r.error;
                         done(r);
                     });
    return CHttpCall(reply);
}

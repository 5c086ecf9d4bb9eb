#pragma once
// Blocking HTTP GET and POST for the online services.
//
// A helper lives for one job (one translation, one sync step, one refresh) and owns a
// fresh network access manager, so no cookies, cache or connections are shared between
// jobs. Each call waits in a local event loop: the caller's code stays straight-line
// while the GUI keeps painting and taking input, and other handlers may run (and issue
// requests of their own) during the wait.
//
// Every request has a transfer time limit (the setting "Net/TransferTimeout" in
// milliseconds, 10000 by default): a service that accepts and never answers ends the
// call with an empty result instead of leaving the job waiting forever.
//
// The log (category znd.net) gets the method, the scheme, host and path of each request
// and its outcome; never the query, the body or any user info, which may carry keys.

#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;
class QNetworkReply;

class CHttpClient
{
public:
    CHttpClient();
    ~CHttpClient();
    CHttpClient(const CHttpClient &) = delete;
    CHttpClient &operator=(const CHttpClient &) = delete;

    // GET; the reply body decoded as UTF-8, or "" when the request failed (network
    // error, HTTP error status, timeout). "http request error:" and the code are logged.
    QString Get(const QString &url);
    QString Get(const QUrl &url);

    // POST of `data` (form data, application/x-www-form-urlencoded unless another
    // content type is given); the reply body decoded as UTF-8 whatever the outcome, so
    // an error reply's body (a JSON error object, say) reaches the caller.
    QString Post(const QString &url, const QByteArray &data);
    QString Post(const QUrl &url, const QByteArray &data,
                 const QByteArray &contentType = QByteArrayLiteral("application/x-www-form-urlencoded"));

    // Outcome of the last call: QNetworkReply::NetworkError (0 = none) and the HTTP
    // status (0 when no reply came).
    [[nodiscard]] int LastError() const { return m_nLastError; }
    [[nodiscard]] int LastStatus() const { return m_nLastStatus; }
    [[nodiscard]] bool LastTimedOut() const { return m_bLastTimedOut; }

    // A header sent with every following request of this helper (the device token of the
    // cloud service, say). Never logged.
    void SetRawHeader(const QByteArray &name, const QByteArray &value) { m_vecHeaders.append({name, value}); }

    // Time limit of the following requests in milliseconds; 0 or less means none.
    void SetTransferTimeout(int ms) { m_nTimeoutMs = ms; }
    [[nodiscard]] int TransferTimeout() const { return m_nTimeoutMs; }

    // The setting "Net/TransferTimeout" (ms), 10000 when unset or not a positive number.
    static int ConfiguredTransferTimeout();
    static constexpr int kDefaultTransferTimeoutMs = 10000;

    // What the log shows of a URL: scheme, host, port and path only.
    static QString LoggableUrl(const QUrl &url);

private:
    QString Run(const char *method, QNetworkReply *reply, const QUrl &url, bool emptyOnError);

    void ApplyHeaders(QNetworkRequest &request) const;

    std::unique_ptr<QNetworkAccessManager> m_pManager;
    QList<std::pair<QByteArray, QByteArray>> m_vecHeaders;
    int m_nTimeoutMs;
    int m_nLastError = 0;
    int m_nLastStatus = 0;
    bool m_bLastTimedOut = false;
};

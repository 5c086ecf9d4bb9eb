#pragma once
// HTTP GET and POST for the online services, finished by callback: nothing waits.
//
//   CHttpClient http;                       // a job's own network access manager
//   CHttpCall call = http.Get(url, this, [this](const HttpResult &r) {
//       if (r.Ok()) Use(r.Text()); else ShowWhy(r.Problem());
//   });
//   call.Abort();                           // a newer request made this one pointless
//
// The callback runs once, from the event loop, when the reply has finished, failed or
// run out of time; never when the call was aborted, the context object destroyed or
// the client destroyed first. A helper owns a fresh network access manager, so no
// cookies, cache or connections are shared between jobs.
//
// Every request has a transfer time limit (the setting "Net/TransferTimeout" in
// milliseconds, 10000 by default): a service that accepts and never answers ends the
// request with a timeout instead of leaving the job waiting forever.
//
// The log (category znd.net) gets the method, the scheme, host and path of each request
// and its outcome; never the query, the body or any user info, which may carry keys.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QNetworkReply>

class QNetworkAccessManager;
class QNetworkRequest;

// The outcome of one request.
struct HttpResult
{
    QByteArray body;       // the reply body, also of an error status
    int error = 0;         // QNetworkReply::NetworkError; 0: none
    int status = 0;        // HTTP status; 0 when no reply came
    bool timedOut = false; // no answer within the time limit
    int timeoutMs = 0;     // the limit the request had
    QString host;          // whom it went to, for the messages

    [[nodiscard]] bool Ok() const { return error == 0; }
    [[nodiscard]] QString Text() const { return QString::fromUtf8(body); }
    // Why it failed, in words for the user ("" when it did not):
    //   timeout              -> "no answer within 10 s"
    //   status 400-499       -> "the service refused the request (403)"
    //   status 500 and above -> "the service failed (503)"
    //   no connection        -> "cannot reach translate.example"
    [[nodiscard]] QString Problem() const;
};

// One request under way; copying shares it. Empty (default) handles do nothing.
class CHttpCall
{
public:
    CHttpCall() = default;
    explicit CHttpCall(QNetworkReply *reply) : m_pReply(reply) {}
    // Cancels the request; its callback will not run.
    void Abort();
    [[nodiscard]] bool IsRunning() const;

private:
    QPointer<QNetworkReply> m_pReply;
};

class CHttpClient
{
public:
    using Done = std::function<void(const HttpResult &)>;

    CHttpClient();
    ~CHttpClient();
    CHttpClient(const CHttpClient &) = delete;
    CHttpClient &operator=(const CHttpClient &) = delete;

    // GET; `done` gets the result (see above), in the thread of `context`.
    CHttpCall Get(const QUrl &url, QObject *context, Done done);
    // POST of `data` (form data, application/x-www-form-urlencoded unless another
    // content type is given).
    CHttpCall Post(const QUrl &url, const QByteArray &data, QObject *context, Done done,
                   const QByteArray &contentType = QByteArrayLiteral("application/x-www-form-urlencoded"));

    // A header sent with every following request of this helper (the device token of the
    // cloud service, say). Never logged.
    void SetRawHeader(const QByteArray &name, const QByteArray &value);

    // Time limit of the following requests in milliseconds; 0 or less means none.
    void SetTransferTimeout(int ms) { m_nTimeoutMs = ms; }
    [[nodiscard]] int TransferTimeout() const { return m_nTimeoutMs; }

    // The setting "Net/TransferTimeout" (ms), 10000 when unset or not a positive number.
    static int ConfiguredTransferTimeout();
    static constexpr int kDefaultTransferTimeoutMs = 10000;

    // What the log shows of a URL: scheme, host, port and path only.
    static QString LoggableUrl(const QUrl &url);

private:
    QNetworkRequest Request(const QUrl &url) const;
    CHttpCall Watch(const char *method, QNetworkReply *reply, const QUrl &url, QObject *context, Done done);

    std::unique_ptr<QNetworkAccessManager> m_pManager;
    QList<std::pair<QByteArray, QByteArray>> m_vecHeaders;
    int m_nTimeoutMs;
};

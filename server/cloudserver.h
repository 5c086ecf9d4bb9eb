#pragma once
// The service's answers: `CloudHandler` turns one request into one reply, knowing nothing of
// sockets (the front in httpfront.h frames them).

#include "cloudrules.h"
#include "cloudstore.h"

#include <QByteArray>
#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

#include <QHash>
#include <QMutex>

#include <functional>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcCloud)

namespace cloud {

// At most `limit` events per key (a client address) in each window of `windowSecs`; shared
// by the workers of a process.
class RateLimiter
{
public:
    RateLimiter(int limit, int windowSecs)
        : m_nLimit(limit)
        , m_nWindow(windowSecs)
    {
    }
    // Counts one event; false when the key is past its limit in this window.
    bool allow(const QByteArray &key, qint64 nowSecs);

private:
    struct Window
    {
        qint64 start = 0;
        int count = 0;
    };
    int m_nLimit;
    int m_nWindow;
    QMutex m_mutex;
    QHash<QByteArray, Window> m_windows;
    qint64 m_nPruned = 0;
};

struct ServiceOptions
{
    Limits limits;
    QString homeTemplatePath;              // empty: the built-in home page
    std::function<QDateTime()> clock;      // empty: the system clock
    std::shared_ptr<RateLimiter> registrations; // per address; null: no limit
    std::shared_ptr<RateLimiter> links;         // link codes asked for or tried, per address
    int linkCodeSeconds = 600;             // how long a link code stays valid
};

// One HTTP request as far as the service reads it.
struct Request
{
    QByteArray method; // "GET", "POST", ...
    QString path;      // "/sync_notebook_json.php"
    QString query;     // "act=getsynctime&deviceid=..." (encoded)
    QByteArray token;  // the X-Device-Token header
    QByteArray body;
    QByteArray peer;   // the client's address, for limits per address
};

struct Reply
{
    int status = 200;
    QByteArray mimeType;
    QByteArray body;
    QByteArray allow; // for 405
    int retryAfterSeconds = 0;
};

// A JSON error reply: {"error": message}.
Reply errorReply(int status, const QString &message);

class CloudHandler
{
public:
    CloudHandler(CloudStore *store, const ServiceOptions &options);
    Reply handle(const Request &request);

private:
    QString now() const;
    Reply registration(const Request &r);
    Reply messageTip(const Request &r);
    Reply sync(const Request &r, ListKind kind);
    Reply feedback(const Request &r);
    Reply link(const Request &r);
    Reply storeFailed();
    Reply homePage();
    Reply payPage();
    // Checks the device id and the token; on refusal fills `reply`.
    bool admit(const Request &r, const QString &deviceId, Reply *reply, QString *account = nullptr);
    // The same for an answer the store already gave.
    bool admitted(CloudStore::Access access, Reply *reply);

    CloudStore *m_pStore;
    ServiceOptions m_options;
};

// The log line of one request: method, path (never the query, which names the device),
// status and time; every byte of the method and the path outside printable ASCII escaped.
void logRequest(QByteArrayView method, QByteArrayView path, int status, double ms);

} // namespace cloud

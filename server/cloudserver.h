#pragma once
// The HTTP side of the service on Qt's HTTP server: one `CloudHttpServer` per worker
// thread, each with its own store connection. Requests are answered by `CloudHandler`,
// which knows nothing of sockets.

#include "cloudrules.h"
#include "cloudstore.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcCloud)

namespace cloud {

struct ServiceOptions
{
    Limits limits;
    QString homeTemplatePath;              // empty: the built-in home page
    std::function<QDateTime()> clock;      // empty: the system clock
};

// One HTTP request as far as the service reads it.
struct Request
{
    QByteArray method; // "GET", "POST", ...
    QString path;      // "/sync_notebook_json.php"
    QString query;     // "act=getsynctime&deviceid=..." (encoded)
    QByteArray token;  // the X-Device-Token header
    QByteArray body;
};

struct Reply
{
    int status = 200;
    QByteArray mimeType;
    QByteArray body;
    QByteArray allow; // for 405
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
    Reply homePage();
    Reply payPage();
    // Checks the device id and the token; on refusal fills `reply`.
    bool admit(const Request &r, const QString &deviceId, bool mustBeRegistered, Reply *reply);
    // The same for an answer the store already gave.
    bool admitted(CloudStore::Access access, bool mustBeRegistered, Reply *reply);

    CloudStore *m_pStore;
    ServiceOptions m_options;
};

class CloudHttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    CloudHttpServer(CloudStore *store, const ServiceOptions &options, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    CloudHandler m_handler;
};

// The log line of one request: method, path (never the query, which names the device),
// status and time.
void logRequest(QByteArrayView method, const QString &path, int status, double ms);

} // namespace cloud

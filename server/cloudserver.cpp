#include "cloudserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcCloud, "znd.cloud", QtInfoMsg)

using namespace Qt::StringLiterals;

namespace cloud {

namespace {
const QByteArray jsonType = "application/json";
const QByteArray htmlType = "text/html; charset=utf-8";
const QByteArray textType = "text/plain; charset=utf-8";

Reply jsonReply(const QJsonObject &o)
{
    return {200, jsonType, QJsonDocument(o).toJson(QJsonDocument::Compact), {}};
}

QString queryValue(const QUrlQuery &q, const QString &key)
{
    return q.queryItemValue(key, QUrl::FullyDecoded);
}

Reply methodNotAllowed(const QByteArray &allowed)
{
    Reply r = errorReply(405, u"use %1"_s.arg(QString::fromLatin1(allowed)));
    r.allow = allowed;
    return r;
}
} // namespace

Reply errorReply(int status, const QString &message)
{
    return {status, jsonType, QJsonDocument(QJsonObject{{u"error"_s, message}}).toJson(QJsonDocument::Compact), {}};
}

CloudHandler::CloudHandler(CloudStore *store, const ServiceOptions &options)
    : m_pStore(store)
    , m_options(options)
{
}

QString CloudHandler::now() const
{
    return formatServerTime(m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc());
}

Reply CloudHandler::handle(const Request &r)
{
    if (r.path == "/autoregister.php"_L1)
        return r.method == "GET" ? registration(r) : methodNotAllowed("GET");
    if (r.path == "/getmessagetips_json.php"_L1)
        return r.method == "GET" ? messageTip(r) : methodNotAllowed("GET");
    if (r.path == "/sync_notebook_json.php"_L1)
        return sync(r, ListKind::Notebook);
    if (r.path == "/sync_myword_json.php"_L1)
        return sync(r, ListKind::MyWord);
    if (r.path == "/zindar/feedback.php"_L1)
        return r.method == "POST" ? feedback(r) : methodNotAllowed("POST");
    if (r.path == "/mini_index.php"_L1 || r.path == "/"_L1 || r.path == "/index.html"_L1)
        return r.method == "GET" ? homePage() : methodNotAllowed("GET");
    if (r.path == "/pay"_L1)
        return r.method == "GET" ? payPage() : methodNotAllowed("GET");
    return errorReply(404, u"no such page"_s);
}

bool CloudHandler::admit(const Request &r, const QString &deviceId, bool mustBeRegistered, Reply *reply)
{
    if (!isValidDeviceId(deviceId)) {
        *reply = errorReply(400, u"deviceid must be 1 to 64 of A-Z a-z 0-9 _ -"_s);
        return false;
    }
    return admitted(m_pStore->authorize(deviceId, r.token), mustBeRegistered, reply);
}

bool CloudHandler::admitted(CloudStore::Access access, bool mustBeRegistered, Reply *reply)
{
    switch (access) {
    case CloudStore::Access::Granted:
    case CloudStore::Access::Legacy:
        return true;
    case CloudStore::Access::Unknown:
        if (!mustBeRegistered)
            return true;
        *reply = errorReply(403, u"the device is not registered"_s);
        return false;
    case CloudStore::Access::Refused:
        *reply = errorReply(403, u"wrong or missing device token"_s);
        return false;
    case CloudStore::Access::Failed:
        break;
    }
    qCWarning(lcCloud).noquote() << "store failure:" << m_pStore->lastError();
    *reply = errorReply(500, u"the store failed"_s);
    return false;
}

Reply CloudHandler::registration(const Request &r)
{
    const QUrlQuery q(r.query);
    const QString deviceId = queryValue(q, u"deviceid"_s);
    if (!isValidDeviceId(deviceId))
        return errorReply(400, u"deviceid must be 1 to 64 of A-Z a-z 0-9 _ -"_s);
    const int deviceType = queryValue(q, u"devicetype"_s).toInt();
    const int version = queryValue(q, u"version"_s).toInt();
    const CloudStore::Registration reg = m_pStore->registerDevice(deviceId, deviceType, version, r.token, now());
    switch (reg.access) {
    case CloudStore::Access::Refused:
        return errorReply(403, u"wrong or missing device token"_s);
    case CloudStore::Access::Failed:
        qCWarning(lcCloud).noquote() << "store failure:" << m_pStore->lastError();
        return errorReply(500, u"the store failed"_s);
    default:
        break;
    }
    QJsonObject o{{u"registered"_s, true}, {u"deviceid"_s, deviceId}};
    if (!reg.token.isEmpty())
        o.insert(u"token"_s, QString::fromLatin1(reg.token));
    return jsonReply(o);
}

Reply CloudHandler::messageTip(const Request &r)
{
    Reply refused;
    if (!admit(r, queryValue(QUrlQuery(r.query), u"deviceid"_s), false, &refused))
        return refused;
    const auto tip = m_pStore->tip();
    if (!tip) {
        qCWarning(lcCloud).noquote() << "store failure:" << m_pStore->lastError();
        return errorReply(500, u"the store failed"_s);
    }
    if (!tip->display)
        return jsonReply({{u"title"_s, QString()}, {u"url"_s, QString()}, {u"display"_s, false}});
    return jsonReply({{u"title"_s, tip->title}, {u"url"_s, tip->url}, {u"display"_s, true}});
}

Reply CloudHandler::sync(const Request &r, ListKind kind)
{
    const QUrlQuery q(r.query);
    const QString act = queryValue(q, u"act"_s);
    const QString download = kind == ListKind::Notebook ? u"getnotebook"_s : u"getmyword"_s;
    const bool upload = act == "syncdata"_L1;
    if (!upload && act != "getsynctime"_L1 && act != download)
        return errorReply(400, u"act must be getsynctime, syncdata or %1"_s.arg(download));
    if (upload ? r.method != "POST" : r.method != "GET")
        return methodNotAllowed(upload ? "POST" : "GET");
    const QString deviceId = queryValue(q, u"deviceid"_s);
    Reply refused;
    if (upload) {
        if (!admit(r, deviceId, true, &refused))
            return refused;
        const ParsedList parsed = parseUpload(kind, r.body, m_options.limits);
        if (!parsed.error.isEmpty())
            return errorReply(400, parsed.error);
        const QString stamp = now();
        if (!m_pStore->saveList(deviceId, kind, parsed.itemsJson, parsed.count, stamp)) {
            qCWarning(lcCloud).noquote() << "store failure:" << m_pStore->lastError();
            return errorReply(500, u"the store failed"_s);
        }
        return jsonReply({{u"serverTime"_s, stamp}, {u"count"_s, parsed.count}});
    }
    // The token and the list in one statement.
    if (!isValidDeviceId(deviceId))
        return errorReply(400, u"deviceid must be 1 to 64 of A-Z a-z 0-9 _ -"_s);
    StoredList list;
    const bool synctime = act == "getsynctime"_L1;
    if (!admitted(m_pStore->authorizedList(deviceId, r.token, kind, !synctime, &list), true, &refused))
        return refused;
    const StoredList *stored = &list;
    const QString time = stored->syncedAt.isEmpty() ? neverSyncedTime() : stored->syncedAt;
    if (synctime)
        return jsonReply({{u"serverTime"_s, time}});
    // The stored list is already compact JSON: put it in as it is.
    QByteArray body;
    body.reserve(stored->itemsJson.size() + 64);
    body += "{\"";
    body += listKey(kind).toLatin1();
    body += "\":";
    body += stored->itemsJson;
    body += ",\"serverTime\":\"";
    body += time.toLatin1();
    body += "\"}";
    return {200, jsonType, body, {}};
}

Reply CloudHandler::feedback(const Request &r)
{
    const QUrlQuery q(r.query);
    const QString deviceId = queryValue(q, u"deviceid"_s);
    Reply refused;
    if (!admit(r, deviceId, false, &refused))
        return refused;
    const Feedback f = parseFeedback(r.body, m_options.limits);
    if (!f.error.isEmpty())
        return errorReply(400, f.error);
    if (!m_pStore->addFeedback(deviceId, queryValue(q, u"type"_s).toInt(), f.userName, f.content, now())) {
        qCWarning(lcCloud).noquote() << "store failure:" << m_pStore->lastError();
        return errorReply(500, u"the store failed"_s);
    }
    return {200, textType, "feedback_is_ok", {}};
}

Reply CloudHandler::homePage()
{
    QFile file(m_options.homeTemplatePath.isEmpty() ? u":/zndcloud/mini_index.html"_s
                                                    : m_options.homeTemplatePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCloud).noquote() << "cannot read the home page template" << file.fileName();
        return errorReply(500, u"the home page is missing"_s);
    }
    QString page = QString::fromUtf8(file.readAll());
    QString notice;
    if (page.contains("{{notice}}"_L1)) {
        const auto tip = m_pStore->tip();
        if (tip && tip->display && !tip->title.isEmpty()) {
            const QUrl url(tip->url, QUrl::StrictMode);
            const bool web = url.isValid() && (url.scheme() == "http"_L1 || url.scheme() == "https"_L1);
            notice = web ? u"<p class=\"notice\"><a href=\"%1\">%2</a></p>"_s.arg(htmlEscaped(tip->url),
                                                                                 htmlEscaped(tip->title))
                         : u"<p class=\"notice\">%1</p>"_s.arg(htmlEscaped(tip->title));
        }
        page.replace("{{notice}}"_L1, notice);
    }
    return {200, htmlType, page.toUtf8(), {}};
}

Reply CloudHandler::payPage()
{
    QFile file(u":/zndcloud/pay.html"_s);
    if (!file.open(QIODevice::ReadOnly))
        return errorReply(500, u"the page is missing"_s);
    return {200, htmlType, file.readAll(), {}};
}

CloudHttpServer::CloudHttpServer(CloudStore *store, const ServiceOptions &options, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_handler(store, options)
{
}

namespace {
QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}
} // namespace

bool CloudHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QElapsedTimer timer;
    timer.start();
    Request r;
    r.method = methodName(request.method());
    const QUrl url = request.url();
    r.path = url.path(QUrl::FullyDecoded);
    r.query = url.query(QUrl::FullyEncoded);
    r.token = request.value("x-device-token");
    r.body = request.body();
    const Reply reply = m_handler.handle(r);

    QHttpServerResponse response(reply.mimeType, reply.body,
                                 static_cast<QHttpServerResponse::StatusCode>(reply.status));
    response.addHeader("Cache-Control", "no-store");
    if (!reply.allow.isEmpty())
        response.addHeader("Allow", reply.allow);
    response.write(makeResponder(request, socket));
    // Out now, not when the event loop next turns: otherwise the replies to every request
    // that arrived together leave together, after the last one is handled.
    socket->flush();
    logRequest(r.method, url.path(QUrl::FullyEncoded), reply.status, double(timer.nsecsElapsed()) / 1e6);
    return true;
}

void CloudHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // handleRequest answers every request.
}

void logRequest(QByteArrayView method, const QString &path, int status, double ms)
{
    qCInfo(lcCloud).noquote() << QLatin1StringView(method) << path.left(200) << status
                              << QString::number(ms, 'f', 1) + u" ms"_s;
}

} // namespace cloud

#include "cloudserver.h"

#include "httpfront.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>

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
    const bool store = r.path == "/autoregister.php"_L1 || r.path == "/getmessagetips_json.php"_L1
                       || r.path == "/sync_notebook_json.php"_L1 || r.path == "/sync_myword_json.php"_L1
                       || r.path == "/zindar/feedback.php"_L1 || r.path == "/link.php"_L1;
    if (store && !m_pStore->usable()) {
        Reply busy = errorReply(503, u"the store is not reachable, try again shortly"_s);
        busy.retryAfterSeconds = 5;
        return busy;
    }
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
    if (r.path == "/link.php"_L1)
        return r.method == "POST" ? link(r) : methodNotAllowed("POST");
    if (r.path == "/mini_index.php"_L1 || r.path == "/"_L1 || r.path == "/index.html"_L1)
        return r.method == "GET" ? homePage() : methodNotAllowed("GET");
    if (r.path == "/pay"_L1)
        return r.method == "GET" ? payPage() : methodNotAllowed("GET");
    return errorReply(404, u"no such page"_s);
}

namespace {
const QString refusedText = u"wrong or missing device token"_s;
const QString badIdText = u"deviceid must be 1 to 64 of A-Z a-z 0-9 _ -"_s;

Reply tooMany()
{
    Reply r = errorReply(429, u"too many requests from this address, try again in a minute"_s);
    r.retryAfterSeconds = 60;
    return r;
}
} // namespace

bool RateLimiter::allow(const QByteArray &key, qint64 nowSecs)
{
    QMutexLocker locker(&m_mutex);
    if (nowSecs - m_nPruned >= m_nWindow) {
        // Windows that ended are forgotten, so that many addresses cannot fill the table.
        m_nPruned = nowSecs;
        for (auto it = m_windows.begin(); it != m_windows.end();)
            it = nowSecs - it->start >= m_nWindow ? m_windows.erase(it) : std::next(it);
    }
    Window &w = m_windows[key];
    if (nowSecs - w.start >= m_nWindow) {
        w.start = nowSecs;
        w.count = 0;
    }
    if (w.count >= m_nLimit)
        return false;
    ++w.count;
    return true;
}

Reply CloudHandler::storeFailed()
{
    qCWarning(lcCloud).noquote() << "store failure:" << m_pStore->lastError();
    m_pStore->checkConnection();
    Reply r = errorReply(503, u"the store failed, try again shortly"_s);
    r.retryAfterSeconds = 5;
    return r;
}

bool CloudHandler::admit(const Request &r, const QString &deviceId, Reply *reply, QString *account)
{
    if (!isValidDeviceId(deviceId)) {
        *reply = errorReply(400, badIdText);
        return false;
    }
    return admitted(m_pStore->authorize(deviceId, r.token, account), reply);
}

bool CloudHandler::admitted(CloudStore::Access access, Reply *reply)
{
    switch (access) {
    case CloudStore::Access::Granted:
        return true;
    case CloudStore::Access::Unknown:
    case CloudStore::Access::Refused:
        // One answer whether the id exists or not.
        *reply = errorReply(403, refusedText);
        return false;
    case CloudStore::Access::Failed:
        break;
    }
    *reply = storeFailed();
    return false;
}

Reply CloudHandler::registration(const Request &r)
{
    const QUrlQuery q(r.query);
    const QString deviceId = queryValue(q, u"deviceid"_s);
    if (!isValidDeviceId(deviceId))
        return errorReply(400, badIdText);
    if (m_options.registrations && !m_options.registrations->allow(r.peer, QDateTime::currentSecsSinceEpoch()))
        return tooMany();
    const int deviceType = queryValue(q, u"devicetype"_s).toInt();
    const int version = queryValue(q, u"version"_s).toInt();
    const CloudStore::Registration reg = m_pStore->registerDevice(deviceId, deviceType, version, r.token, now());
    switch (reg.access) {
    case CloudStore::Access::Granted:
        break;
    case CloudStore::Access::Failed:
        return storeFailed();
    default:
        return errorReply(403, refusedText);
    }
    QJsonObject o{{u"registered"_s, true}, {u"deviceid"_s, deviceId}};
    if (!reg.token.isEmpty())
        o.insert(u"token"_s, QString::fromLatin1(reg.token));
    return jsonReply(o);
}

Reply CloudHandler::messageTip(const Request &r)
{
    // The tip is the same for everyone: no token is needed, and none tells anything.
    if (!isValidDeviceId(queryValue(QUrlQuery(r.query), u"deviceid"_s)))
        return errorReply(400, badIdText);
    const auto tip = m_pStore->tip();
    if (!tip)
        return storeFailed();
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
    // upload=ID (the client's own, random): an upload keeps it with the list; a download
    // names it back when that upload was stored.
    const QString uploadId = queryValue(q, u"upload"_s);
    if (uploadId.size() > 64
        || std::any_of(uploadId.begin(), uploadId.end(),
                       [](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-'; }))
        return errorReply(400, u"upload must be up to 64 letters, digits and dashes"_s);
    Reply refused;
    if (upload) {
        // base=TIME: store only while the list's time is still TIME.
        QString base;
        if (q.hasQueryItem(u"base"_s)) {
            const QDateTime t = QDateTime::fromString(queryValue(q, u"base"_s), Qt::ISODate);
            if (!t.isValid())
                return errorReply(400, u"base must be a time as serverTime gives it"_s);
            base = formatServerTime(t);
        }
        if (!isValidDeviceId(deviceId))
            return errorReply(400, badIdText);
        // The token, the account and the list's time in one statement.
        QString account;
        StoredList current;
        if (!admitted(m_pStore->authorizedList(deviceId, r.token, kind, false, &current, &account), &refused))
            return refused;
        const ParsedList parsed = parseUpload(kind, r.body, m_options.limits);
        if (!parsed.error.isEmpty())
            return errorReply(400, parsed.error);
        const CloudStore::Saved saved
            = m_pStore->saveList(account, kind, parsed.itemsJson, parsed.count, base, now(),
                                 current.syncedAt.isEmpty() ? neverSyncedTime() : current.syncedAt, deviceId,
                                 uploadId);
        if (saved.conflict) {
            return {409, jsonType,
                    QJsonDocument(QJsonObject{{u"error"_s, u"the list changed since base"_s},
                                              {u"serverTime"_s, saved.syncedAt}})
                        .toJson(QJsonDocument::Compact),
                    {}};
        }
        if (!saved.ok)
            return storeFailed();
        return jsonReply({{u"serverTime"_s, saved.syncedAt}, {u"count"_s, parsed.count}});
    }
    // The token and the list in one statement.
    if (!isValidDeviceId(deviceId))
        return errorReply(400, badIdText);
    StoredList list;
    const bool synctime = act == "getsynctime"_L1;
    if (!admitted(m_pStore->authorizedList(deviceId, r.token, kind, !synctime, &list, nullptr, uploadId),
                  &refused))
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
    body += '"';
    // The upload asked about was stored: it tells a client whose answer was lost.
    if (!stored->upload.isEmpty()) {
        body += ",\"upload\":\"";
        body += stored->upload.toLatin1();
        body += '"';
    }
    body += '}';
    return {200, jsonType, body, {}};
}

Reply CloudHandler::feedback(const Request &r)
{
    const QUrlQuery q(r.query);
    const QString deviceId = queryValue(q, u"deviceid"_s);
    if (!isValidDeviceId(deviceId))
        return errorReply(400, badIdText);
    const Feedback f = parseFeedback(r.body, m_options.limits);
    if (!f.error.isEmpty())
        return errorReply(400, f.error);
    // Anyone may write; the device is named only when its token shows it, so that the
    // answer tells nothing about which ids exist.
    const CloudStore::Access access = m_pStore->authorize(deviceId, r.token);
    if (access == CloudStore::Access::Failed)
        return storeFailed();
    const QString from = access == CloudStore::Access::Granted ? deviceId : u"(unverified) "_s + deviceId;
    if (!m_pStore->addFeedback(from, queryValue(q, u"type"_s).toInt(), f.userName, f.content, now()))
        return storeFailed();
    return {200, textType, "feedback_is_ok", {}};
}

Reply CloudHandler::link(const Request &r)
{
    const QUrlQuery q(r.query);
    const QString act = queryValue(q, u"act"_s);
    const QString deviceId = queryValue(q, u"deviceid"_s);
    if (act != "code"_L1 && act != "join"_L1)
        return errorReply(400, u"act must be code or join"_s);
    if (!isValidDeviceId(deviceId))
        return errorReply(400, badIdText);
    const qint64 nowSecs = m_options.clock ? m_options.clock().toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
    if (m_options.links && !m_options.links->allow(r.peer, QDateTime::currentSecsSinceEpoch()))
        return tooMany();
    if (act == "code"_L1) {
        Reply refused;
        QString account;
        if (!admit(r, deviceId, &refused, &account))
            return refused;
        const auto code = m_pStore->issueLinkCode(account, nowSecs, m_options.linkCodeSeconds);
        if (!code)
            return storeFailed();
        return jsonReply({{u"code"_s, *code},
                          {u"expires"_s, formatServerTime(QDateTime::fromSecsSinceEpoch(nowSecs + m_options.linkCodeSeconds,
                                                                                        Qt::UTC))},
                          {u"validSeconds"_s, m_options.linkCodeSeconds}});
    }
    const QString code = normalizedLinkCode(queryValue(q, u"code"_s));
    if (code.isEmpty())
        return errorReply(400, u"a code is 8 of %1"_s.arg(QLatin1StringView(linkAlphabet)));
    const CloudStore::Joined joined = m_pStore->join(deviceId, r.token, code, nowSecs, now());
    switch (joined.result) {
    case CloudStore::Join::Linked: {
        QJsonObject o{{u"linked"_s, true}, {u"deviceid"_s, deviceId}};
        if (!joined.token.isEmpty())
            o.insert(u"token"_s, QString::fromLatin1(joined.token));
        return jsonReply(o);
    }
    case CloudStore::Join::WrongCode:
        return errorReply(403, u"wrong, used or expired code"_s);
    case CloudStore::Join::Refused:
        return errorReply(403, refusedText);
    case CloudStore::Join::Shared:
        return errorReply(409, u"this device shares its lists with other devices: unlink it first"_s);
    case CloudStore::Join::Failed:
        break;
    }
    return storeFailed();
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

void logRequest(QByteArrayView method, QByteArrayView path, int status, double ms)
{
    qCInfo(lcCloud).noquote() << QLatin1StringView(logSafe(method.first(qMin<qsizetype>(method.size(), 16))))
                              << QLatin1StringView(logSafe(path.first(qMin<qsizetype>(path.size(), 200)))) << status
                              << QString::number(ms, 'f', 1) + u" ms"_s;
}

} // namespace cloud

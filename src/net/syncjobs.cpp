#include "syncjobs.h"

#include <QJsonObject>
#include <QSet>
#include <QUuid>
#include <QTimer>

#include "appconfig.h"
#include "logging.h"
#include "siteurls.h"
#include "homepage.h"
#include "syncmerge.h"
#include "syncrules.h"
#include "syncstate.h"

using namespace Qt::StringLiterals;

namespace {
const char *directionName(SyncDirection d)
{
    switch (d) {
    case SyncDirection::Upload: return "upload";
    case SyncDirection::Merge: return "merge";
    case SyncDirection::Union: return "union";
    case SyncDirection::Unlinked: return "unlinked";
    default: return "none";
    }
}
} // namespace

ServerContext ServerContext::FromConfig()
{
    ServerContext ctx;
    ctx.cloudBase = SiteUrls::cloudBase();
    ctx.websiteBase = SiteUrls::websiteBase();
    ctx.deviceId = CAppConfig::Instance()->m_strDeviceID;
    return ctx;
}

CSyncData::CSyncData(QObject *parent) : QObject(parent) {}

CSyncData::~CSyncData() = default;

int CSyncData::ParseServerTime(const QString &reply, QDateTime &time)
{
    const std::optional<QDateTime> t = SyncWire::serverTime(reply);
    // On failure `time` keeps its old value, so callers must look at the result before using it.
    if (!t)
        return -1;
    time = *t;
    return 0;
}

bool CSyncData::Begin()
{
    if (m_bRunning)
        return false;
    m_bRunning = true;
    m_nLastStatus = 0;
    m_strProblem.clear();
    // Fresh managers per run: no cookies, cache or connections kept between runs.
    m_pHttp = std::make_unique<CHttpClient>();
    m_pBare = std::make_unique<CHttpClient>();
    if (!m_context.token.isEmpty())
        m_pHttp->SetRawHeader(SyncWire::kTokenHeader, m_context.token.toUtf8());
    return true;
}

CHttpClient &CSyncData::ClientFor(const QUrl &url)
{
    // The token goes only to the service that issued it.
    return SyncWire::sendsTokenTo(url, m_context.cloudBase) ? *m_pHttp : *m_pBare;
}

void CSyncData::Get(const QUrl &url, CHttpClient::Done done)
{
    ClientFor(url).Get(url, this, std::move(done));
}

void CSyncData::Post(const QUrl &url, const QByteArray &body, CHttpClient::Done done)
{
    ClientFor(url).Post(url, body, this, std::move(done));
}

void CSyncData::Failed(const HttpResult &r)
{
    m_nLastStatus = r.status;
    m_strProblem = r.Ok() ? tr("the service gave no usable answer") : r.Problem();
}

void CSyncData::Finish(int result)
{
    m_bRunning = false;
    if (result == SyncOk) {
        m_nLastStatus = 0;
        m_strProblem.clear();
    }
    emit finished(result);
}

// --- Registration, tip, home page ---

void CRegisterDevice::Run()
{
    if (!Begin())
        return;
    m_strContent.clear();
    Get(SyncWire::registrationUrl(m_context.cloudBase, m_context.deviceId), [this](const HttpResult &r) {
        m_strContent = r.Ok() ? SyncWire::registrationToken(r.Text()) : QString();
        qCDebug(lcNet) << "register:" << (r.Ok() ? "answered" : "no reply") << "token given:" << !m_strContent.isEmpty();
        // A service that hands out a token knew nothing of this device (a new or emptied
        // store): what was kept of it here is void, and the next synchronisation is a first
        // one (what is here goes up), not one of a computer unlinked since.
        if (!m_strContent.isEmpty()) {
            for (const QString &list : {u"notebook"_s, u"myword"_s})
                SyncStateStore::forget(list, m_context.cloudBase, m_context.deviceId);
        }
        if (!r.Ok())
            Failed(r);
        Finish(r.Ok() ? SyncOk : SyncServiceFailed);
    });
}

void CGetMessageTips::Run()
{
    if (!Begin())
        return;
    m_tip = {};
    Get(SyncWire::messageTipUrl(m_context.cloudBase, m_context.deviceId), [this](const HttpResult &r) {
        if (r.Ok())
            m_tip = SyncWire::messageTip(r.Text());
        qCDebug(lcNet) << "message tip:" << (SyncWire::isShown(m_tip) ? "shown" : "none");
        Finish(SyncOk);
    });
}

void CGSyncHomePage::Run()
{
    if (!Begin())
        return;
    Get(SyncWire::homePageUrl(m_context.websiteBase), [this](const HttpResult &r) {
        const QString page = r.Ok() ? r.Text() : QString();
        if (page.isEmpty()) {
            Failed(r);
            Finish(SyncServiceFailed);
            return;
        }
        const QString path = GetHomePagePath(m_strDataPath, true);
        if (!SaveFetchedHomePage(path, page))
            qCInfo(lcNet) << "the home page could not be saved to" << path;
        m_strContent = page;
        Finish(SyncOk);
    });
}

// --- The synchronisation of a list ---

namespace {
// Two lists hold the same entries, whatever their order.
bool sameRows(const QVector<QJsonObject> &a, const QVector<QJsonObject> &b, const CSyncList &list)
{
    if (a.size() != b.size())
        return false;
    QHash<QString, const QJsonObject *> byKey;
    byKey.reserve(a.size());
    for (const QJsonObject &r : a)
        byKey.insert(list.Key(r), &r);
    if (byKey.size() != a.size())
        return false;
    for (const QJsonObject &r : b) {
        const auto it = byKey.constFind(list.Key(r));
        if (it == byKey.cend() || *it.value() != r)
            return false;
    }
    return true;
}

QVector<QJsonObject> merged(const SyncBase &base, const QVector<QJsonObject> &here,
                            const QVector<QJsonObject> &service, const CSyncList &list)
{
    return mergeThreeWay(base.rows, here, service, [&list](const QJsonObject &o) { return list.Key(o); },
                         [](const QJsonObject &a, const QJsonObject &b) { return a == b; });
}

// `rows` over `earlier`, by key: every row of either, in its latest version.
QVector<QJsonObject> withRows(const QVector<QJsonObject> &earlier, const QVector<QJsonObject> &rows,
                              const CSyncList &list)
{
    QSet<QString> keys;
    for (const QJsonObject &o : rows)
        keys.insert(list.Key(o));
    QVector<QJsonObject> out = rows;
    for (const QJsonObject &o : earlier)
        if (!keys.contains(list.Key(o)))
            out << o;
    return out;
}

// The base is what the service gives back: a row it does not keep was never there.
QVector<QJsonObject> keptRows(const QVector<QJsonObject> &rows, const CSyncList &list)
{
    QVector<QJsonObject> kept;
    for (const QJsonObject &o : rows)
        if (list.Kept(o))
            kept << o;
    return kept;
}

// The list here once the service stored `sent.uploaded`, made from `sent.from`: what
// changed here since stays, merged over it (with `from` as the base).
QVector<QJsonObject> completedUpload(const SyncStateStore::SyncSent &sent, const QVector<QJsonObject> &now,
                                     const CSyncList &list)
{
    if (sameRows(now, sent.from, list))
        return sent.uploaded;
    SyncBase from;
    from.rows = sent.from;
    return merged(from, now, sent.uploaded, list);
}

QUrl withQuery(QUrl url, const QString &key, const QString &value)
{
    QString query = url.query(QUrl::FullyEncoded);
    query += u'&' + key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QUrl withUpload(const QUrl &url, const QDateTime &base, const QString &upload)
{
    return withQuery(withQuery(url, u"base"_s, base.toUTC().toString(Qt::ISODate)), u"upload"_s, upload);
}
} // namespace

CListSync::CListSync(std::unique_ptr<CSyncList> list, QObject *parent) : CSyncData(parent), m_pList(std::move(list)) {}

void CListSync::Run()
{
    if (!Begin())
        return;
    m_nUploads = 0;
    m_nChanges = m_pList->State().changes;
    Get(m_pList->Url(m_context.cloudBase, SyncAct::SyncTime, m_context.deviceId),
        [this](const HttpResult &r) { OnSyncTime(r); });
}

void CListSync::LocalFailed(const QString &problem)
{
    qCWarning(lcNet).noquote() << m_pList->Name() << problem << "here: nothing more is sent";
    m_strProblem = problem;
    Finish(SyncLocalFailed);
}

void CListSync::Synced(const QDateTime &t)
{
    // The settings' stamps, for older versions of the program.
    m_pList->MarkSynced(t, m_nChanges);
    Finish(SyncOk);
}

void CListSync::OnSyncTime(const HttpResult &r)
{
    const QString name = m_pList->Name();
    QDateTime server;
    if (!r.Ok() || ParseServerTime(r.Text(), server) != 0) {
        qCDebug(lcNet).noquote() << name << "no service time, status" << r.status;
        Failed(r);
        Finish(SyncServiceFailed);
        return;
    }
    const std::optional<QVector<QJsonObject>> here = m_pList->Read();
    const std::optional<SyncBase> base = m_pList->Base(m_context.cloudBase, m_context.deviceId);
    if (!here || !base) {
        LocalFailed(tr("the list here could not be read"));
        return;
    }
    const bool changed = !sameRows(*here, base->rows, *m_pList);
    const SyncDirection d = decideSyncDirection(
        {server, base->known ? base->synced : QDateTime(), changed, here->isEmpty()});
    qCDebug(lcNet).noquote() << name << directionName(d) << "service time" << server.toString(Qt::ISODate);
    // A union, or a service that lost its list, shares no base with this list.
    m_base = d == SyncDirection::Union || server < earliestListTime() ? SyncBase() : *base;
    switch (d) {
    case SyncDirection::Upload: Upload(*here, server, *here); break;
    case SyncDirection::Merge:
    case SyncDirection::Union: Download(); break;
    case SyncDirection::Unlinked:
        m_strProblem = tr("this computer was unlinked from the lists on the service");
        Finish(SyncUnlinked);
        break;
    default: Finish(SyncOk); break;
    }
}

void CListSync::Upload(const QVector<QJsonObject> &rows, const QDateTime &baseTime, const QVector<QJsonObject> &here)
{
    // Kept before the request: should its answer never come, the next synchronisation
    // knows which rows were here when the service may have taken them.
    // Its id, named back by the service's downloads once it is stored, tells whether it was.
    std::optional<SyncStateStore::SyncSent> record = m_pList->Sent(m_context.cloudBase, m_context.deviceId);
    if (record) {
        record->rows = withRows(record->rows, here, *m_pList);
        record->upload = QUuid::createUuid().toString(QUuid::WithoutBraces);
        record->uploaded = rows;
        record->from = here;
    }
    if (!record || !m_pList->WriteSent(m_context.cloudBase, m_context.deviceId, *record)) {
        LocalFailed(tr("the list here could not be saved"));
        return;
    }
    ++m_nUploads;
    const QUrl url = withUpload(m_pList->Url(m_context.cloudBase, SyncAct::Upload, m_context.deviceId), baseTime,
                                record->upload);
    // An emptied list goes too: the service must forget what the user deleted.
    Post(url, m_pList->UploadBody(rows), [this, rows, here](const HttpResult &r) {
        const QString name = m_pList->Name();
        QDateTime t;
        if (r.status == 409 && ParseServerTime(r.Text(), t) == 0) {
            // The service's list moved on since our base: merge with it and try again.
            qCDebug(lcNet).noquote() << name << "upload refused: the list changed on the service";
            if (m_nUploads < kUploadTries) {
                Download();
                return;
            }
            m_strProblem = tr("the list kept changing on the service");
            Finish(SyncServiceFailed);
            return;
        }
        if (!r.Ok() || ParseServerTime(r.Text(), t) != 0) {
            qCDebug(lcNet).noquote() << name << "upload failed, status" << r.status;
            Failed(r);
            Finish(SyncServiceFailed);
            return;
        }
        // The service holds `rows` now.
        const std::optional<QVector<QJsonObject>> now = m_pList->Read();
        if (!now) {
            LocalFailed(tr("the list here could not be read"));
            return;
        }
        const QVector<QJsonObject> keep = completedUpload({{}, {}, rows, here}, *now, *m_pList);
        if (!m_pList->SaveSynced(keep, m_context.cloudBase, m_context.deviceId, t, keptRows(rows, *m_pList))) {
            // The next synchronisation finds the service ahead and merges again.
            LocalFailed(tr("the list here could not be saved"));
            return;
        }
        qCDebug(lcNet).noquote() << name << "uploaded:" << rows.size() << "rows";
        Synced(t);
    });
}

void CListSync::Download()
{
    // An upload whose answer never came is asked about: the service names it when it stored it.
    const std::optional<SyncStateStore::SyncSent> sent = m_pList->Sent(m_context.cloudBase, m_context.deviceId);
    QUrl url = m_pList->Url(m_context.cloudBase, SyncAct::Download, m_context.deviceId);
    if (sent && !sent->upload.isEmpty())
        url = withQuery(url, u"upload"_s, sent->upload);
    Get(url, [this](const HttpResult &r) { OnDownload(r); });
}

void CListSync::OnDownload(const HttpResult &r)
{
    const QString name = m_pList->Name();
    const std::optional<QVector<QJsonObject>> service = r.Ok() ? m_pList->Parse(r.Text()) : std::nullopt;
    QDateTime t;
    if (!service || ParseServerTime(r.Text(), t) != 0) {
        Failed(r);
        Finish(SyncServiceFailed);
        return;
    }
    // The list here as it is now: a change made while the list travelled takes part.
    std::optional<QVector<QJsonObject>> here = m_pList->Read();
    if (!here) {
        LocalFailed(tr("the list here could not be read"));
        return;
    }
    const std::optional<SyncStateStore::SyncSent> sent = m_pList->Sent(m_context.cloudBase, m_context.deviceId);
    if (!sent) {
        LocalFailed(tr("the list here could not be read"));
        return;
    }
    SyncBase base = m_base;
    const QString stored = SyncWire::replyObject(r.Text()).value(u"upload"_s).toString();
    if (!sent->upload.isEmpty() && stored == sent->upload) {
        // Our last upload was stored although its answer never came: completed here as its
        // answer would have (what changed here since stays, merged over it), and what it
        // carried is the base (a row of it gone from the service was deleted there since).
        *here = completedUpload(*sent, *here, *m_pList);
        base.rows = keptRows(sent->uploaded, *m_pList);
        // Both kept at once, with a time older than the service's (the next
        // synchronisation downloads), so that the list here and its base agree whatever
        // comes next.
        base.synced = m_base.known ? m_base.synced : t.addSecs(-1);
        base.known = true;
        if (!m_pList->SaveSynced(*here, m_context.cloudBase, m_context.deviceId, base.synced, base.rows)) {
            LocalFailed(tr("the list here could not be saved"));
            return;
        }
        m_base = base;
    } else {
        // A row that was here when an upload went out whose answer never came, that the
        // service holds and the base lacks: gone here now, it was deleted here since. (The
        // base predates that upload, so the merge alone would take it for one added there.)
        // Only a service that names no uploads needs this guess.
        QSet<QString> known, onService;
        for (const QJsonObject &o : std::as_const(base.rows))
            known.insert(m_pList->Key(o));
        for (const QJsonObject &o : *service)
            onService.insert(m_pList->Key(o));
        for (const QJsonObject &o : sent->rows)
            if (!known.contains(m_pList->Key(o)) && onService.contains(m_pList->Key(o)))
                base.rows << o;
    }
    const QVector<QJsonObject> rows = merged(base, *here, *service, *m_pList);
    qCDebug(lcNet).noquote() << name << "merged:" << service->size() << "rows from the service," << here->size()
                             << "here," << rows.size() << "kept";
    if (sameRows(rows, *service, *m_pList)) {
        // Nothing new for the service: its list is the new base.
        if (!m_pList->SaveSynced(rows, m_context.cloudBase, m_context.deviceId, t, *service)) {
            LocalFailed(tr("the list here could not be saved"));
            return;
        }
        Synced(t);
        return;
    }
    // After a refusal the merge starts again from m_base: the list here never took in
    // this download, so the base both sides share is still that one.
    Upload(rows, t, *here);
}

// --- Linking ---

void CLinkCode::Run()
{
    if (!Begin())
        return;
    m_strContent.clear();
    m_expires = QDateTime();
    Post(SyncWire::linkUrl(m_context.cloudBase, u"code"_s, m_context.deviceId), QByteArray(),
         [this](const HttpResult &r) {
             const QJsonObject o = SyncWire::replyObject(r.Text());
             m_strContent = r.Ok() ? o.value(u"code"_s).toString() : QString();
             m_expires = QDateTime::fromString(o.value(u"expires"_s).toString(), Qt::ISODate);
             qCDebug(lcNet) << "link code:" << (m_strContent.isEmpty() ? "none" : "given") << "status" << r.status;
             if (m_strContent.isEmpty()) {
                 Failed(r);
                 Finish(SyncServiceFailed);
                 return;
             }
             Finish(SyncOk);
         });
}

void CLinkJoin::Run()
{
    if (!Begin())
        return;
    m_strContent.clear();
    Post(SyncWire::linkUrl(m_context.cloudBase, u"join"_s, m_context.deviceId, m_strCode), QByteArray(),
         [this](const HttpResult &r) {
             const QJsonObject o = SyncWire::replyObject(r.Text());
             qCDebug(lcNet) << "link join: status" << r.status;
             if (!r.Ok() || !o.value(u"linked"_s).toBool()) {
                 Failed(r);
                 if (r.status == 403 || r.status == 409 || r.status == 429 || r.status == 400) {
                     switch (r.status) {
                     case 400: m_strProblem = tr("that is not a link code"); break;
                     case 409: m_strProblem = tr("this computer shares its lists with others already"); break;
                     case 429: m_strProblem = tr("too many tries: wait a while"); break;
                     default:
                         m_strProblem = o.value(u"error"_s).toString().contains(u"token"_s)
                             ? tr("the service does not know this computer's token")
                             : tr("the code is wrong, used or expired");
                     }
                 }
                 Finish(SyncServiceFailed);
                 return;
             }
             m_strContent = o.value(u"token"_s).toString();
             // The lists this device kept alone on the service are gone: nothing here was
             // synchronised with the shared ones yet.
             for (const QString &list : {u"notebook"_s, u"myword"_s})
                 SyncStateStore::forget(list, m_context.cloudBase, m_context.deviceId);
             Finish(SyncOk);
         });
}

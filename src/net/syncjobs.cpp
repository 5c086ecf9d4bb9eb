/*
 * Talks to the cloud service and the website and applies the replies to the lists and settings
 * here. A job gets its ServerContext through SetContext before Run, since the URLs and the token
 * come from it. The two list jobs first ask for the service's list time, let decideSyncDirection
 * choose, and then call PostData, UpdateLocalData or MergeData. These note the list's change
 * counter before the request, because the list can change during the wait, and move the stamps
 * through MarkSynced only at the end.
 */
#include "net/syncjobs.h"

#include "app/appconfig.h"
#include "app/logging.h"
#include "app/siteurls.h"
#include "net/devicetoken.h"
#include "net/homepage.h"
#include "net/httpclient.h"
#include "net/syncrules.h"
#include "net/syncwire.h"
#include "words/myword.h"
#include "words/notebook.h"

using namespace Qt::StringLiterals;

namespace {
// Must run before the request is sent. A URL that sendsTokenTo rejects, or a context without a
// token, goes out without the header.
void prepare(CHttpClient &http, const ServerContext &ctx, const QUrl &url)
{
    if (!ctx.token.isEmpty() && SyncWire::sendsTokenTo(url, ctx.cloudBase))
        http.SetRawHeader(SyncWire::kTokenHeader, ctx.token.toUtf8());
}

const char *directionName(SyncDirection d)
{
    switch (d) {
    case SyncDirection::Upload: return "upload";
    case SyncDirection::Download: return "download";
    case SyncDirection::Merge: return "merge";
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
    // Read anew for each context, so a token stored during one refresh serves the next.
    ctx.token = CDeviceTokenStore::Instance().Read();
    return ctx;
}

QString ServerGet(const ServerContext &ctx, const QUrl &url)
{
    // A client of its own for each request: a token header set for one URL cannot travel along to
    // another.
    CHttpClient http;
    prepare(http, ctx, url);
    return http.Get(url);
}

QString ServerPost(const ServerContext &ctx, const QUrl &url, const QByteArray &body)
{
    CHttpClient http;
    prepare(http, ctx, url);
    return http.Post(url, body);
}

QString RegisterDevice(const ServerContext &ctx)
{
    // The context's present token, if there is one, goes through the same URL check here as in the
    // other requests.
    const QString reply = ServerGet(ctx, SyncWire::registrationUrl(ctx.cloudBase, ctx.deviceId));
    const QString token = SyncWire::registrationToken(reply);
    qCDebug(lcNet) << "register:" << (reply.isEmpty() ? "no reply" : "answered") << "token given:" << !token.isEmpty();
    return token;
}

int CSyncData::ParseServerTime(const QString &reply, QDateTime &time)
{
    const std::optional<QDateTime> t = SyncWire::serverTime(reply);
    // On failure `time` keeps its old value, so callers must look at the result before using it.
    if (!t)
        return -1;
    time = *t;
    return 0;
}

int CGetMessageTips::Run()
{
    const QString reply = ServerGet(m_context, SyncWire::messageTipUrl(m_context.cloudBase, m_context.deviceId));
    // Overwritten even when the reply is empty: the refresh reuses this job object, and an old tip
    // would otherwise come up again as a new one.
    m_strContent = reply.isEmpty() ? QString() : SyncWire::messageTipHtml(SyncWire::messageTip(reply));
    qCDebug(lcNet) << "message tip:" << (m_strContent.isEmpty() ? "none" : "shown");
    return 0;
}

int CGSyncHomePage::Run()
{
    const QString reply = ServerGet(m_context, SyncWire::homePageUrl(m_context.websiteBase));
    // Leaves m_strContent untouched and writes nothing, so the page saved earlier stays.
    if (reply.isEmpty())
        return -1;
    const QString path = GetHomePagePath(m_strDataPath, true);
    // A failed save is only logged: the fetched page is still handed to the caller, with result 0.
    if (!WriteHomePage(path, reply))
        qCInfo(lcNet) << "the home page could not be saved to" << path;
    m_strContent = reply;
    return 0;
}

// --- Notebook ---

int CSyncNotebook::Run()
{
    // Asks for the time alone; the rows travel only when the direction calls for them.
    const QString reply =
        ServerGet(m_context, SyncWire::notebookUrl(m_context.cloudBase, u"getsynctime"_s, m_context.deviceId));
    QDateTime server;
    if (ParseServerTime(reply, server) != 0) {
        qCDebug(lcNet) << "notebook: no service time";
        return -1;
    }
    CAppConfig *config = CAppConfig::Instance();
    QVector<NotebookItem> items;
    CNotebook::Instance()->GetItems(NotebookAllSynced, items);
    const SyncDirection d = decideSyncDirection(
        {server, config->m_dtServerSyncNotebook, config->m_bNotebookChanged, items.isEmpty()});
    qCDebug(lcNet) << "notebook:" << directionName(d) << "service time" << server.toString(Qt::ISODate);
    // The step's own result is not passed on. A failed step has not called MarkSynced, so the next
    // refresh decides again from the old stamps; None matches no branch.
    if (d == SyncDirection::Upload)
        PostData();
    else if (d == SyncDirection::Download)
        UpdateLocalData();
    else if (d == SyncDirection::Merge)
        MergeData();
    return 0;
}

int CSyncNotebook::MergeData()
{
    CAppConfig *config = CAppConfig::Instance();
    // Noted before the request: the window keeps working during the wait, and an edit made then
    // shows as a different count afterwards.
    const quint64 changes = config->m_nNotebookChanges;
    const QString reply = ServerGet(m_context, SyncWire::notebookUrl(m_context.cloudBase, u"getnotebook"_s, m_context.deviceId));
    const std::optional<QVector<NotebookItem>> service = SyncWire::notebookList(reply);
    QDateTime t;
    if (!service || ParseServerTime(reply, t) != 0)
        return -1;
    if (config->m_nNotebookChanges != changes)
        return -1; // changed here while waiting: merged next time
    QVector<NotebookItem> here;
    CNotebook::Instance()->GetItems(NotebookAllSynced, here);
    // The key joins type and word, for example "1|run", so the same word under two types stays two
    // entries.
    const QVector<NotebookItem> merged = mergeSyncLists(
        *service, here, [](const NotebookItem &n) { return QString::number(n.type) + u'|' + n.word; });
    // Saved before any upload, because PostData reads its rows from the notebook again and would
    // otherwise send the list without the service's rows.
    if (CNotebook::Instance()->SaveAll(merged) != 0)
        return -1;
    qCDebug(lcNet) << "notebook merged:" << service->size() << "rows from the service," << merged.size() - service->size()
                   << "only here";
    // The union starts with all of the service's rows, so an equal size means that nothing was
    // added. Example: service {a, b} and here {a} give 2 rows, and only the stamp moves; with {a,
    // c} here there are 3, and they are uploaded.
    if (merged.size() == service->size()) {
        config->MarkSynced(CAppConfig::SyncStamp::Notebook, t, changes); // nothing new for the service
        return 0;
    }
    return PostData();
}

int CSyncNotebook::PostData()
{
    CAppConfig *config = CAppConfig::Instance();
    // Taken before the rows are read, so that MarkSynced gets the count belonging to the rows sent
    // and not one raised during the wait. No comparison follows the wait, as nothing here is
    // overwritten.
    const quint64 changes = config->m_nNotebookChanges;
    QVector<NotebookItem> items;
    CNotebook::Instance()->GetItems(NotebookAllSynced, items);
    // An emptied list goes too: the service must forget what the user deleted.
    const QString reply = ServerPost(m_context, SyncWire::notebookUrl(m_context.cloudBase, u"syncdata"_s, m_context.deviceId),
                                     SyncWire::notebookUploadBody(items));
    QDateTime t;
    // The time in the reply doubles as the confirmation: without a readable one the upload counts
    // as failed and the stamp stays.
    if (ParseServerTime(reply, t) != 0) {
        qCDebug(lcNet) << "notebook upload failed";
        return -1;
    }
    qCDebug(lcNet) << "notebook uploaded:" << items.size() << "rows";
    config->MarkSynced(CAppConfig::SyncStamp::Notebook, t, changes);
    return 0;
}

int CSyncNotebook::UpdateLocalData()
{
    CAppConfig *config = CAppConfig::Instance();
    const quint64 changes = config->m_nNotebookChanges;
    const QString reply = ServerGet(m_context, SyncWire::notebookUrl(m_context.cloudBase, u"getnotebook"_s, m_context.deviceId));
    const std::optional<QVector<NotebookItem>> items = SyncWire::notebookList(reply);
    QDateTime t;
    // A reply without a list stops here, while a list with no rows goes on to SaveAll.
    if (!items || ParseServerTime(reply, t) != 0)
        return -1;
    if (config->m_nNotebookChanges != changes)
        return -1; // changed here while waiting: kept, and uploaded next time
    if (CNotebook::Instance()->SaveAll(*items) != 0)
        return -1; // old rows and old stamps: the next refresh tries again
    qCDebug(lcNet) << "notebook downloaded:" << items->size() << "rows";
    // The stamp is the time that came with these rows, not the one Run asked for earlier, so it
    // belongs to the list just saved.
    config->MarkSynced(CAppConfig::SyncStamp::Notebook, t, changes);
    return 0;
}

// --- Personal words ---

int CSyncMyWord::Run()
{
    const QString reply = ServerGet(m_context, SyncWire::myWordUrl(m_context.cloudBase, u"getsynctime"_s, m_context.deviceId));
    QDateTime server;
    if (ParseServerTime(reply, server) != 0) {
        qCDebug(lcNet) << "myword: no service time";
        return -1;
    }
    CAppConfig *config = CAppConfig::Instance();
    QVector<DictItem> items;
    CMyWord::Instance()->GetAllWords(items);
    // Decided from this list's own stamp and change flag: the words may go up in the same refresh
    // in which the notebook comes down.
    const SyncDirection d =
        decideSyncDirection({server, config->m_dtServerSyncMyWord, config->m_bMyWordChanged, items.isEmpty()});
    qCDebug(lcNet) << "myword:" << directionName(d) << "service time" << server.toString(Qt::ISODate);
    if (d == SyncDirection::Upload)
        PostData();
    else if (d == SyncDirection::Download)
        UpdateLocalData();
    else if (d == SyncDirection::Merge)
        MergeData();
    return 0;
}

int CSyncMyWord::MergeData()
{
    CAppConfig *config = CAppConfig::Instance();
    const quint64 changes = config->m_nMyWordChanges;
    const QString reply = ServerGet(m_context, SyncWire::myWordUrl(m_context.cloudBase, u"getmyword"_s, m_context.deviceId));
    const std::optional<QVector<DictItem>> service = SyncWire::myWordList(reply);
    QDateTime t;
    if (!service || ParseServerTime(reply, t) != 0)
        return -1;
    // Saving now would overwrite the edit made during the wait with a union built from an older
    // reply; the stamps stay, so a later refresh decides again.
    if (config->m_nMyWordChanges != changes)
        return -1;
    QVector<DictItem> here;
    CMyWord::Instance()->GetAllWords(here);
    // Both travel newest first; SaveAll stores oldest first: the service's words, then
    // those only here, which thus count as the newest.
    const QVector<DictItem> merged =
        mergeSyncLists(QVector<DictItem>(service->crbegin(), service->crend()), QVector<DictItem>(here.crbegin(), here.crend()),
                       [](const DictItem &w) { return w.word; });
    // Example: {b, a} from the service and {c, a} here, both newest first, are saved as {a, b, c},
    // matched by the word alone.
    if (CMyWord::Instance()->SaveAll(merged) != 0)
        return -1;
    qCDebug(lcNet) << "myword merged:" << service->size() << "rows from the service," << merged.size() - service->size()
                   << "only here";
    if (merged.size() == service->size()) {
        config->MarkSynced(CAppConfig::SyncStamp::MyWord, t, changes);
        return 0;
    }
    // Reads the saved union back, sends it and sets the stamp itself, with a change count of its
    // own.
    return PostData();
}

int CSyncMyWord::PostData()
{
    CAppConfig *config = CAppConfig::Instance();
    const quint64 changes = config->m_nMyWordChanges;
    QVector<DictItem> items;
    // Sent in the order GetAllWords gives, newest first, which UpdateLocalData and MergeData
    // reverse before they save.
    CMyWord::Instance()->GetAllWords(items);
    const QString reply = ServerPost(m_context, SyncWire::myWordUrl(m_context.cloudBase, u"syncdata"_s, m_context.deviceId),
                                     SyncWire::myWordUploadBody(items));
    QDateTime t;
    if (ParseServerTime(reply, t) != 0) {
        qCDebug(lcNet) << "myword upload failed";
        return -1;
    }
    qCDebug(lcNet) << "myword uploaded:" << items.size() << "rows";
    config->MarkSynced(CAppConfig::SyncStamp::MyWord, t, changes);
    return 0;
}

int CSyncMyWord::UpdateLocalData()
{
    CAppConfig *config = CAppConfig::Instance();
    const quint64 changes = config->m_nMyWordChanges;
    const QString reply = ServerGet(m_context, SyncWire::myWordUrl(m_context.cloudBase, u"getmyword"_s, m_context.deviceId));
    const std::optional<QVector<DictItem>> items = SyncWire::myWordList(reply);
    QDateTime t;
    if (!items || ParseServerTime(reply, t) != 0)
        return -1;
    if (config->m_nMyWordChanges != changes)
        return -1;
    // The list travels newest first (GetAllWords' order); stored oldest first, so that
    // the newest gets the largest id and the order survives the round trip.
    const QVector<DictItem> oldestFirst(items->crbegin(), items->crend());
    // Example: {c, b, a} arrives and is saved as {a, b, c}. Nothing is stamped when the save
    // fails, so the download can be tried again.
    if (CMyWord::Instance()->SaveAll(oldestFirst) != 0)
        return -1;
    qCDebug(lcNet) << "myword downloaded:" << items->size() << "rows";
    config->MarkSynced(CAppConfig::SyncStamp::MyWord, t, changes);
    return 0;
}

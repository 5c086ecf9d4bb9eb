#include "net/syncjobs.h"

#include <QTimer>

#include "app/appconfig.h"
#include "app/logging.h"
#include "app/siteurls.h"
#include "net/homepage.h"
#include "net/syncrules.h"

using namespace Qt::StringLiterals;

namespace {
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
    return ctx;
}

CSyncData::CSyncData(QObject *parent) : QObject(parent) {}

CSyncData::~CSyncData() = default;

int CSyncData::ParseServerTime(const QString &reply, QDateTime &time)
{
    const std::optional<QDateTime> t = SyncWire::serverTime(reply);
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

CListSync::CListSync(std::unique_ptr<CSyncList> list, QObject *parent) : CSyncData(parent), m_pList(std::move(list)) {}

void CListSync::Run()
{
    if (!Begin())
        return;
    Get(m_pList->Url(m_context.cloudBase, SyncAct::SyncTime, m_context.deviceId),
        [this](const HttpResult &r) { OnSyncTime(r); });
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
    if (!here) {
        qCWarning(lcNet).noquote() << name << "could not be read here: nothing is sent";
        m_strProblem = tr("the list here could not be read");
        Finish(SyncLocalFailed);
        return;
    }
    const SyncListState state = m_pList->State();
    const SyncDirection d = decideSyncDirection({server, state.lastSyncedTime, state.changedLocally, here->isEmpty()});
    qCDebug(lcNet).noquote() << name << directionName(d) << "service time" << server.toString(Qt::ISODate);
    switch (d) {
    case SyncDirection::Upload: Upload(); break;
    case SyncDirection::Download: Download(false); break;
    case SyncDirection::Merge: Download(true); break;
    default: Finish(SyncOk); break;
    }
}

void CListSync::Upload()
{
    const quint64 changes = m_pList->State().changes;
    const std::optional<QVector<QJsonObject>> rows = m_pList->Read();
    if (!rows) {
        qCWarning(lcNet).noquote() << m_pList->Name() << "could not be read here: nothing is sent";
        m_strProblem = tr("the list here could not be read");
        Finish(SyncLocalFailed);
        return;
    }
    // An emptied list goes too: the service must forget what the user deleted.
    const qsizetype count = rows->size();
    Post(m_pList->Url(m_context.cloudBase, SyncAct::Upload, m_context.deviceId), m_pList->UploadBody(*rows),
         [this, changes, count](const HttpResult &r) {
             QDateTime t;
             if (!r.Ok() || ParseServerTime(r.Text(), t) != 0) {
                 qCDebug(lcNet).noquote() << m_pList->Name() << "upload failed, status" << r.status;
                 Failed(r);
                 Finish(SyncServiceFailed);
                 return;
             }
             qCDebug(lcNet).noquote() << m_pList->Name() << "uploaded:" << count << "rows";
             m_pList->MarkSynced(t, changes);
             Finish(SyncOk);
         });
}

void CListSync::Download(bool merge)
{
    const quint64 changes = m_pList->State().changes;
    Get(m_pList->Url(m_context.cloudBase, SyncAct::Download, m_context.deviceId),
        [this, merge, changes](const HttpResult &r) { OnDownload(r, merge, changes); });
}

void CListSync::OnDownload(const HttpResult &r, bool merge, quint64 changes)
{
    const QString name = m_pList->Name();
    const std::optional<QVector<QJsonObject>> service = r.Ok() ? m_pList->Parse(r.Text()) : std::nullopt;
    QDateTime t;
    if (!service || ParseServerTime(r.Text(), t) != 0) {
        Failed(r);
        Finish(SyncServiceFailed);
        return;
    }
    if (m_pList->State().changes != changes) {
        // Changed here while the list travelled: kept, and uploaded next time.
        qCDebug(lcNet).noquote() << name << "changed here during the download: kept";
        Finish(SyncOk);
        return;
    }
    QVector<QJsonObject> rows = *service;
    if (merge) {
        const std::optional<QVector<QJsonObject>> here = m_pList->Read();
        if (!here) {
            m_strProblem = tr("the list here could not be read");
            Finish(SyncLocalFailed);
            return;
        }
        // The service's rows in their order, then those only here, which thus count as
        // the newest.
        rows = mergeSyncLists(*service, *here, [this](const QJsonObject &o) { return m_pList->Key(o); });
    }
    if (!m_pList->Save(rows)) {
        // Old rows and old state: the next refresh tries again.
        qCWarning(lcNet).noquote() << name << "could not be saved here";
        m_strProblem = tr("the list here could not be saved");
        Finish(SyncLocalFailed);
        return;
    }
    qCDebug(lcNet).noquote() << name << (merge ? "merged:" : "downloaded:") << service->size()
                             << "rows from the service," << rows.size() - service->size() << "only here";
    if (rows.size() == service->size()) {
        m_pList->MarkSynced(t, changes); // nothing new for the service
        Finish(SyncOk);
        return;
    }
    Upload();
}

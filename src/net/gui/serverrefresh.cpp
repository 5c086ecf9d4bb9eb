#include "serverrefresh.h"

#include <QDesktopServices>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "appconfig.h"
#include "logging.h"
#include "devicetoken.h"
#include "homewebpage.h"
#include "qmessagetips.h"
#include "syncwire.h"

CServerRefresh::CServerRefresh(QWidget *window, QMessageTips *strip, CHomeWebPage *homePage, QObject *parent)
    : QObject(parent)
    , m_pStrip(strip)
    , m_pHomePage(homePage)
    , m_pRegister(new CRegisterDevice(this))
    , m_pTips(new CGetMessageTips(this))
    , m_pHome(new CGSyncHomePage(QString(), this))
    , m_pSyncNotebook(new CSyncNotebook(this))
    , m_pSyncMyWord(new CSyncMyWord(this))
{
    connect(m_pRegister, &CSyncData::finished, this, &CServerRefresh::OnRegistered);
    connect(m_pTips, &CSyncData::finished, this, &CServerRefresh::OnTip);
    connect(m_pHome, &CSyncData::finished, this, &CServerRefresh::OnHomePage);
    connect(m_pSyncNotebook, &CSyncData::finished, this, [this](int r) { OnListSynced(m_pSyncNotebook, r); });
    connect(m_pSyncMyWord, &CSyncData::finished, this, [this](int r) { OnListSynced(m_pSyncMyWord, r); });
    if (window)
        window->installEventFilter(this);
}

CServerRefresh::~CServerRefresh() = default;

void CServerRefresh::SetAutoStart(bool on)
{
    m_bAutoStart = on;
}

bool CServerRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && !m_bStarted) {
        m_bStarted = true;
        watched->removeEventFilter(this);
        // After the show has been painted: the window is there before any request goes out.
        if (m_bAutoStart)
            QTimer::singleShot(0, this, [this] { RefreshServerData(); });
    }
    return QObject::eventFilter(watched, event);
}

bool CServerRefresh::OpenLink(const QUrl &url)
{
    if (!SyncWire::isOpenableLink(url)) {
        qCDebug(lcNet) << "link not opened:" << url.scheme();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool CServerRefresh::RefreshServerData()
{
    if (m_step != Step::Idle)
        return false;
    m_step = Step::Token;
    m_bFailed = m_bRefused = m_bLocalFailed = m_bUnlinked = false;
    m_context = ServerContext::FromConfig();
    CDeviceTokenStore::Instance().Read(this, [this](const QString &token) {
        m_context.token = token;
        Start(Step::Register, m_pRegister);
    });
    return true;
}

void CServerRefresh::Start(Step step, CSyncData *job)
{
    m_step = step;
    job->SetContext(m_context);
    job->Run();
}

void CServerRefresh::OnRegistered(int result)
{
    // The first registration hands out the device's token.
    const QString token = m_pRegister->m_strContent;
    if (!token.isEmpty() && token != m_context.token) {
        CDeviceTokenStore::Instance().Write(token, this); // a failure is logged; this run uses it anyway
        m_context.token = token;
    }
    m_bFailed |= result != SyncOk;
    Start(Step::Tip, m_pTips);
}

void CServerRefresh::OnTip()
{
    // A tip shows the strip; no tip leaves it as it is.
    if (SyncWire::isShown(m_pTips->m_tip) && m_pStrip)
        m_pStrip->SetTip(m_pTips->m_tip.title, m_pTips->m_tip.url);
    m_pHome->SetDataPath(CAppConfig::Instance()->GetDataPath());
    Start(Step::Home, m_pHome);
}

void CServerRefresh::OnHomePage(int result)
{
    // A failed fetch keeps the page shown.
    if (result == SyncOk && m_pHomePage)
        m_pHomePage->ShowFetchedPage(m_pHome->m_strContent);
    if (!CAppConfig::Instance()->m_bActiveCloud) {
        qCDebug(lcNet) << "synchronisation off";
        Done();
        return;
    }
    Start(Step::Notebook, m_pSyncNotebook);
}

void CServerRefresh::OnListSynced(CListSync *job, int result)
{
    if (result == SyncLocalFailed)
        m_bLocalFailed = true;
    else if (result == SyncUnlinked)
        m_bUnlinked = true;
    else if (result != SyncOk && job->LastStatus() == 403)
        m_bRefused = true;
    else if (result != SyncOk)
        m_bFailed = true;
    if (result != SyncOk)
        qCInfo(lcNet).noquote() << job->List().Name() << "not synchronised:" << job->LastProblem();
    if (job == m_pSyncNotebook)
        Start(Step::MyWord, m_pSyncMyWord);
    else
        Done();
}

void CServerRefresh::Done()
{
    m_nFailedRefreshes = m_bFailed ? m_nFailedRefreshes + 1 : 0;
    QString status;
    if (m_bRefused)
        status = tr("This computer is not linked to the list on the service: nothing is synchronised.");
    else if (m_bUnlinked)
        status = tr("Unlinked from the shared lists: nothing is synchronised. Link again in Settings.");
    else if (m_bLocalFailed)
        status = tr("Your lists could not be read or saved here: nothing was synchronised.");
    else if (m_nFailedRefreshes >= kFailuresBeforeNotice)
        status = tr("The service has not answered for a while: your lists are synchronised once it does.");
    if (status != m_strStatus) {
        m_strStatus = status;
        if (m_pStrip)
            m_pStrip->SetStatus(status);
    }
    m_step = Step::Idle;
    ++m_nRefreshes;
    emit refreshFinished();
}

#include "net/serverrefresh.h"

#include <QDesktopServices>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "app/appconfig.h"
#include "app/logging.h"
#include "net/devicetoken.h"
#include "net/homewebpage.h"
#include "net/qmessagetips.h"
#include "net/syncjobs.h"
#include "net/syncwire.h"

namespace {
bool g_bAutoStart = true;
}

CServerRefresh::CServerRefresh(QWidget *window, QMessageTips *strip, CHomeWebPage *homePage, QObject *parent)
    : QObject(parent)
    , m_pStrip(strip)
    , m_pHomePage(homePage)
{
    if (window && g_bAutoStart)
        window->installEventFilter(this);
}

CServerRefresh::~CServerRefresh()
{
    *m_pAlive = false;
}

void CServerRefresh::SetAutoStart(bool on)
{
    g_bAutoStart = on;
}

bool CServerRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && !m_bStarted) {
        m_bStarted = true;
        watched->removeEventFilter(this);
        // After the show has been painted: the window is there before any request goes out.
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
    if (m_bRefreshing)
        return false;
    m_bRefreshing = true;
    const std::shared_ptr<bool> alive = m_pAlive;
    RefreshSteps(ServerContext::FromConfig());
    if (!*alive)
        return true;
    m_bRefreshing = false;
    ++m_nRefreshes;
    emit refreshFinished();
    return true;
}

void CServerRefresh::RefreshSteps(const ServerContext &start)
{
    const std::shared_ptr<bool> alive = m_pAlive;
    ServerContext ctx = start;

    // 1. Registration: the first one hands out the device's token.
    const QString token = RegisterDevice(ctx);
    if (!*alive)
        return;
    if (!token.isEmpty() && token != ctx.token) {
        CDeviceTokenStore::Instance().Write(token); // a failure is logged; this run still uses it
        ctx.token = token;
    }

    // 2. The message tip: a tip shows the strip; no tip leaves it as it is.
    std::shared_ptr<CGetMessageTips> tips = m_pTips ? m_pTips : (m_pTips = std::make_shared<CGetMessageTips>());
    tips->SetContext(ctx);
    tips->Run();
    if (!*alive)
        return;
    if (!tips->m_strContent.isEmpty() && m_pStrip)
        m_pStrip->SetTips(tips->m_strContent);

    // 3. The home page, saved and shown; a failed fetch keeps the page shown.
    CGSyncHomePage home(CAppConfig::Instance()->GetDataPath());
    home.SetContext(ctx);
    if (home.Run() == 0 && *alive && m_pHomePage)
        m_pHomePage->ShowFetchedPage(home.m_strContent);
    if (!*alive)
        return;

    // 4. Synchronisation, unless the user switched the cloud off.
    if (!CAppConfig::Instance()->m_bActiveCloud) {
        qCDebug(lcNet) << "synchronisation off";
        return;
    }
    std::shared_ptr<CSyncNotebook> notebook =
        m_pSyncNotebook ? m_pSyncNotebook : (m_pSyncNotebook = std::make_shared<CSyncNotebook>());
    notebook->SetContext(ctx);
    notebook->Run();
    if (!*alive)
        return;
    std::shared_ptr<CSyncMyWord> myword = m_pSyncMyWord ? m_pSyncMyWord : (m_pSyncMyWord = std::make_shared<CSyncMyWord>());
    myword->SetContext(ctx);
    myword->Run();
}

#pragma once
// The main window's online data: registration, the message tip in the strip, the home
// page in the home view, and the synchronisation of both lists. Given the widgets it
// drives; owns the long-lived jobs.
//
// The window never waits for the network: the first refresh starts once the window has
// been shown, each request waits at most the helper's time limit in a local event loop
// (the window keeps working), and a refresh that is still under way is not started again.

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class CGetMessageTips;
class CHomeWebPage;
class CSyncMyWord;
class CSyncNotebook;
class QMessageTips;
struct ServerContext;

class CServerRefresh : public QObject
{
    Q_OBJECT
public:
    // `window`: its first show starts the first refresh. `strip`, `homePage`: what the
    // refresh fills.
    CServerRefresh(QWidget *window, QMessageTips *strip, CHomeWebPage *homePage, QObject *parent = nullptr);
    ~CServerRefresh() override;

    // The whole refresh. Returns false when one was already under way (nothing done).
    bool RefreshServerData();
    [[nodiscard]] bool IsRefreshing() const { return m_bRefreshing; }
    // Refreshes finished since construction (tests, benchmarks).
    [[nodiscard]] int RefreshCount() const { return m_nRefreshes; }

    // Whether windows start their first refresh on their own (on by default; the
    // benchmark of the start without any refresh turns it off).
    static void SetAutoStart(bool on);

    // Opens an http or https link from the strip or the home page in the browser;
    // any other link (javascript:, file:, app:) does nothing. True when opened.
    static bool OpenLink(const QUrl &url);

signals:
    void refreshFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RefreshSteps(const ServerContext &ctx);

    QPointer<QMessageTips> m_pStrip;
    QPointer<CHomeWebPage> m_pHomePage;
    // Shared with a refresh under way, which may outlive the controller by one request
    // when the window goes away during a wait.
    std::shared_ptr<CGetMessageTips> m_pTips;
    std::shared_ptr<CSyncNotebook> m_pSyncNotebook;
    std::shared_ptr<CSyncMyWord> m_pSyncMyWord;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    bool m_bRefreshing = false;
    bool m_bStarted = false;
    int m_nRefreshes = 0;
};

#pragma once
// The main window's online data: registration, the message tip in the strip, the home
// page in the home view, and the synchronisation of both lists. Given the widgets it
// drives; owns the jobs.
//
// One refresh is a small state machine, each step started by the end of the one before:
//   token (keyring) -> registration -> tip -> home page -> notebook -> personal words
// Nothing waits: the first refresh starts once the window has been shown, each request
// has the helper's time limit, and a refresh asked for while one runs is not started.
//
// The user is told, in one quiet line of the strip (never a dialog), when the service
// refuses this computer's lists (403), no longer holds the lists it shared (unlinked), or
// has failed kFailuresBeforeNotice refreshes in
// a row; the line goes once a refresh works again, and the same line is not shown anew
// at every refresh.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "syncjobs.h"

class CHomeWebPage;
class QMessageTips;

class CServerRefresh : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFailuresBeforeNotice = 3;

    // `window`: its first show starts the first refresh. `strip`, `homePage`: what the
    // refresh fills.
    CServerRefresh(QWidget *window, QMessageTips *strip, CHomeWebPage *homePage, QObject *parent = nullptr);
    ~CServerRefresh() override;

    // Starts the whole refresh. Returns false when one was already under way (nothing
    // started); `refreshFinished` follows the end of the refresh started.
    bool RefreshServerData();
    [[nodiscard]] bool IsRefreshing() const { return m_step != Step::Idle; }
    // Refreshes finished since construction (tests, benchmarks).
    [[nodiscard]] int RefreshCount() const { return m_nRefreshes; }
    // The line the strip shows about the synchronisation ("" for none).
    [[nodiscard]] QString StatusLine() const { return m_strStatus; }

    // Whether the window's first show starts the first refresh (on by default; the
    // benchmark of the start without any refresh turns it off before the show).
    void SetAutoStart(bool on);

    // Opens an http or https link from the strip or the home page in the browser;
    // any other link (javascript:, file:, app:) does nothing. True when opened.
    static bool OpenLink(const QUrl &url);

signals:
    void refreshFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Step { Idle, Token, Register, Tip, Home, Notebook, MyWord };
    void Start(Step step, CSyncData *job);
    void OnRegistered(int result);
    void OnTip();
    void OnHomePage(int result);
    void OnListSynced(CListSync *job, int result);
    void Done();

    QPointer<QMessageTips> m_pStrip;
    QPointer<CHomeWebPage> m_pHomePage;
    CRegisterDevice *m_pRegister;
    CGetMessageTips *m_pTips;
    CGSyncHomePage *m_pHome;
    CSyncNotebook *m_pSyncNotebook;
    CSyncMyWord *m_pSyncMyWord;
    ServerContext m_context;
    Step m_step = Step::Idle;
    bool m_bStarted = false;
    bool m_bAutoStart = true;
    bool m_bFailed = false;   // this refresh found the service failing
    bool m_bRefused = false;  // ... or refusing a list
    bool m_bLocalFailed = false;
    bool m_bUnlinked = false;  // ... or no longer holding the lists this computer shared
    int m_nFailedRefreshes = 0;
    int m_nRefreshes = 0;
    QString m_strStatus;
};

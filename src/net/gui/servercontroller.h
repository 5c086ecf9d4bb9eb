#pragma once
// The main window's server work: registration, notices, home page and synchronisation
// (CServerRefresh), after the window is first shown and on every 60th tick.

#include <QObject>

class CHomeWebPage;
class CServerRefresh;
class QMessageTips;

class CServerController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The refresh of the online data (serverrefresh.h), driving the notice strip and the
    // home page; its first run starts once `window` has been shown.
    void StartRefresh(QWidget *window, QMessageTips *strip, CHomeWebPage *homePage);
    CServerRefresh *Refresh() const { return m_pRefresh; }
    // One server refresh: after the window is first shown and on every 60th tick.
    void RefreshServerData();

private:
    CServerRefresh *m_pRefresh = nullptr;
};

#include "servercontroller.h"

#include "serverrefresh.h"

void CServerController::StartRefresh(QWidget *window, QMessageTips *strip, CHomeWebPage *homePage)
{
    m_pRefresh = new CServerRefresh(window, strip, homePage, this);
}

void CServerController::RefreshServerData()
{
    if (m_pRefresh)
        m_pRefresh->RefreshServerData();
}


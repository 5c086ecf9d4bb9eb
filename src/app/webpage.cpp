#include "app/webpage.h"

CWebPage::CWebPage(QObject *parent)
    : QWebEnginePage(parent)
{
    // A refused navigation still reports a failed load while the document stays as it
    // was: only a successful load changes the state.
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            m_bLoaded = true;
    });
}

bool CWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    switch (RouteFor(url, type, isMainFrame)) {
    case Route::HandOver:
        emit linkClicked(url);
        return false;
    case Route::Refuse:
        return false;
    case Route::Follow:
        break;
    }
    const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (accepted && isMainFrame && type != NavigationTypeLinkClicked)
        m_bLoaded = false; // a new document: loaded again once it has finished
    return accepted;
}

#include "lookup/qresultpage.h"

#include <QPointer>

#include "lookup/lookuprules.h"

QResultPage::QResultPage(QObject *parent)
    : QWebEnginePage(parent)
{
    // Only a navigation this page lets through replaces its document. A refused one (an
    // "app://" link, a link inside an entry) still reports a failed load, and must not
    // stop the page from being filled.
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            m_bReady = true;
    });
}

void QResultPage::SetContent(const QString &html)
{
    QPointer<QResultPage> self(this);
    ++m_nPending;
    runJavaScript(SetContentScript(html), [self](const QVariant &v) {
        if (!self)
            return;
        --self->m_nPending;
        emit self->contentFilled(v.toBool());
    });
}

bool QResultPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (url.scheme() == QLatin1String("app")) {
        emit linkClicked(url);
        return false;
    }
    if (type == NavigationTypeLinkClicked || !isMainFrame)
        return false; // links inside entries lead nowhere
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data") || scheme == QLatin1String("about")) {
        const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        if (accepted)
            m_bReady = false; // a new document: "#content" exists again once it has loaded
        return accepted;
    }
    return false;
}

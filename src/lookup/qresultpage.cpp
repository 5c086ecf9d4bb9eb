#include "lookup/qresultpage.h"

#include <QPointer>

#include "lookup/lookuprules.h"

QResultPage::QResultPage(QObject *parent)
    : QWebEnginePage(parent)
{
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_bReady = false; });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) { m_bReady = ok; });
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
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    return false;
}

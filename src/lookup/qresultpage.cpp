#include "lookup/qresultpage.h"

#include <QPointer>

#include "lookup/lookuprules.h"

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

CWebPage::Route QResultPage::RouteFor(const QUrl &url, NavigationType type, bool isMainFrame) const
{
    if (url.scheme() == QLatin1String("app"))
        return Route::HandOver;
    if (type == NavigationTypeLinkClicked || !isMainFrame)
        return Route::Refuse; // links inside entries lead nowhere
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return Route::Follow;
    return Route::Refuse;
}

#include "net/homewebpage.h"

#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

using namespace Qt::StringLiterals;

namespace {
// Lets a fetched page load only what the network may give it.
class RemotePageInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != "http"_L1 && scheme != "https"_L1 && scheme != "data"_L1 && scheme != "about"_L1)
            info.block(true);
    }
};
} // namespace

CHomeWebPage::CHomeWebPage(QObject *parent)
    : CWebPage(parent)
    , m_pInterceptor(new RemotePageInterceptor(this))
{
}

void CHomeWebPage::SetRestricted(bool restricted)
{
    m_bFetched = restricted;
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, !restricted);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, !restricted);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, !restricted);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    setUrlRequestInterceptor(restricted ? m_pInterceptor : nullptr);
}

void CHomeWebPage::ShowLocalPage(const QUrl &url)
{
    SetRestricted(false);
    MarkUnloaded();
    load(url);
}

void CHomeWebPage::ShowFetchedPage(const QString &html)
{
    SetRestricted(true);
    MarkUnloaded();
    setHtml(html, QUrl());
}

CWebPage::Route CHomeWebPage::RouteFor(const QUrl &, NavigationType type, bool isMainFrame) const
{
    if (type == NavigationTypeLinkClicked && isMainFrame)
        return Route::HandOver;
    // A fetched page never navigates by itself (a refresh tag, a form, a frame).
    if (m_bFetched && type != NavigationTypeTyped)
        return Route::Refuse;
    return Route::Follow;
}

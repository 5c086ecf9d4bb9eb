#include "homewebpage.h"

#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

using namespace Qt::StringLiterals;

namespace {
// Lets a fetched page load only what the network may give it.
class RemotePageInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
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
    // The view is hidden while a word is shown: the page then gives back its renderer,
    // and loads what it showed again when the view comes back. A hide and show within
    // one turn of the event loop costs nothing.
    connect(this, &QWebEnginePage::visibleChanged, this, [this](bool visible) {
        if (visible) {
            Restore();
            return;
        }
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() && lifecycleState() == LifecycleState::Active && !m_bReleased && m_shown.isValid()) {
                m_bReleased = true;
                MarkUnloaded();
                setLifecycleState(LifecycleState::Discarded);
            }
        });
    });
}

void CHomeWebPage::Restore()
{
    if (!m_bReleased)
        return;
    m_bReleased = false;
    setLifecycleState(LifecycleState::Active);
    if (m_bFetched)
        ShowFetchedPage(m_strFetched);
    else
        ShowLocalPage(m_shown);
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
    m_shown = url;
    m_strFetched.clear();
    SetRestricted(false);
    MarkUnloaded();
    if (!m_bReleased) // a released page loads it when shown
        load(url);
}

void CHomeWebPage::ShowFetchedPage(const QString &html)
{
    m_shown = QUrl(QStringLiteral("about:blank"));
    m_strFetched = html;
    SetRestricted(true);
    MarkUnloaded();
    if (!m_bReleased)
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

#include "homewebpage.moc"

#include "quranpage.h"

#include <utility>

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Any text as a JavaScript string literal.
QString jsString(const QString &s)
{
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

bool isLocalScheme(const QString &scheme)
{
    return scheme == QLatin1String("qrc") || scheme == QLatin1String("file") || scheme == QLatin1String("data")
           || scheme == QLatin1String("about") || scheme == QLatin1String("javascript");
}
} // namespace

CQuranPage::CQuranPage(QObject *parent)
    : CWebPage(parent)
{
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_bLoading = true; });
    // Connected after the base class's own: the loaded state is already up to date.
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool) {
        m_bLoading = false;
        if (IsContentReady())
            ApplyDirection();
        if (IsContentReady() && !m_strPending.isEmpty()) {
            SetContentHtml(m_strPending, false, m_strPendingMark);
            m_strPending.clear();
        }
    });
    connect(this, &QWebEnginePage::visibleChanged, this, [this](bool visible) {
        if (!visible)
            return;
        m_bShown = true;
        if (std::exchange(m_bLoadWhenShown, false))
            LoadQuranPage();
    });
}

QUrl CQuranPage::PageUrl()
{
    return QUrl(QStringLiteral("qrc:/skin/blue/quran.html"));
}

bool CQuranPage::IsContentReady() const
{
    return IsLoaded() && url().matches(PageUrl(), QUrl::RemoveFragment | QUrl::StripTrailingSlash);
}

void CQuranPage::LoadQuranPage()
{
    if (m_bLoading)
        return;
    // A user who never opens the Quran tab pays nothing for its page.
    if (!m_bShown && !isVisible()) {
        m_bLoadWhenShown = true;
        return;
    }
    m_bLoading = true; // loadStarted follows asynchronously
    MarkUnloaded();
    load(PageUrl());
}

void CQuranPage::SetContentWhenLoaded(const QString &html, const QString &markId)
{
    m_strPending = html;
    m_strPendingMark = markId;
    LoadQuranPage();
}

void CQuranPage::SetContentHtml(const QString &html, bool keepScroll, const QString &markId)
{
    QString after;
    if (!markId.isEmpty())
        after = QStringLiteral("markVerse(%1);").arg(jsString(markId));
    else if (!keepScroll)
        after = QStringLiteral("window.scrollTo(0,0);");
    runJavaScript(QStringLiteral("(function(){var c=document.querySelector('#content');"
                                 "if(c){c.innerHTML=%1;%2}})()")
                      .arg(jsString(html), after));
}

void CQuranPage::MarkVerse(const QString &id)
{
    runJavaScript(QStringLiteral("markVerse(%1);").arg(jsString(id)));
}

void CQuranPage::SetDirection(Qt::LayoutDirection dir)
{
    m_dir = dir;
    if (IsContentReady())
        ApplyDirection();
}

void CQuranPage::ApplyDirection()
{
    runJavaScript(QStringLiteral("document.documentElement.dir='%1';")
                      .arg(m_dir == Qt::RightToLeft ? QLatin1String("rtl") : QLatin1String("ltr")));
}

CWebPage::Route CQuranPage::RouteFor(const QUrl &url, NavigationType type, bool) const
{
    // The page's own requests ("app:" links: copy a verse, look a word up) go to the tab
    // as well, and never load anything.
    if (url.scheme() == QLatin1String("app") || (type == NavigationTypeLinkClicked && !isLocalScheme(url.scheme())))
        return Route::HandOver;
    return Route::Follow;
}

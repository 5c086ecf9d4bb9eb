#include "quran/quranpage.h"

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
    : QWebEnginePage(parent)
{
    // A refused navigation (an external link) also reports a failed load, while the
    // document stays as it was: only a finished load of another document changes readiness.
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_bLoading = true; });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_bLoading = false;
        const bool onQuranPage = url().matches(PageUrl(), QUrl::RemoveFragment | QUrl::StripTrailingSlash);
        if (ok || !onQuranPage)
            m_bReady = ok && onQuranPage;
        if (m_bReady && !m_strPending.isEmpty()) {
            SetContentHtml(m_strPending);
            m_strPending.clear();
        }
    });
}

QUrl CQuranPage::PageUrl()
{
    return QUrl(QStringLiteral("qrc:/skin/blue/quran.html"));
}

void CQuranPage::LoadQuranPage()
{
    if (m_bLoading)
        return;
    m_bLoading = true; // loadStarted follows asynchronously
    m_bReady = false;
    load(PageUrl());
}

void CQuranPage::SetContentWhenLoaded(const QString &html)
{
    m_strPending = html;
    LoadQuranPage();
}

void CQuranPage::SetContentHtml(const QString &html)
{
    runJavaScript(QStringLiteral("(function(){var c=document.querySelector('#content');"
                                 "if(c){c.innerHTML=%1;window.scrollTo(0,0);}})()")
                      .arg(jsString(html)));
}

bool CQuranPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked && !isLocalScheme(url.scheme())) {
        emit linkClicked(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

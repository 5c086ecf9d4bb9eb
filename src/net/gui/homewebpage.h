#pragma once
// The page behind the home view: it shows the data folder's own page, or a page fetched
// from the web site, and hands every link that leaves it to the window instead of
// following it. A fetched page comes from the network: it runs without JavaScript,
// never navigates by itself, and may load nothing but http, https and inline data (no
// local files, no app:// links). While its view is hidden the page holds no renderer.

#include "webpage.h"

class QWebEngineUrlRequestInterceptor;

class CHomeWebPage : public CWebPage
{
    Q_OBJECT
public:
    explicit CHomeWebPage(QObject *parent = nullptr);

    // The data folder's own page (a file URL), with its script.
    void ShowLocalPage(const QUrl &url);
    // A fetched page's HTML, restricted as above.
    void ShowFetchedPage(const QString &html);
    [[nodiscard]] bool ShowsFetchedPage() const { return m_bFetched; }

protected:
    Route RouteFor(const QUrl &url, NavigationType type, bool isMainFrame) const override;

private:
    void SetRestricted(bool restricted);
    void Restore();

    QWebEngineUrlRequestInterceptor *m_pInterceptor = nullptr;
    bool m_bFetched = false;
    QUrl m_shown;            // the page shown (about:blank for a fetched one)
    QString m_strFetched;    // a fetched page's HTML, shown again after a release
    bool m_bReleased = false; // hidden, its renderer given back
};

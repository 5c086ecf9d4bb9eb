#pragma once
// The page of the Quran tab's web view: "qrc:/skin/blue/quran.html".
// Clicked links that leave the local schemes (qrc, file, data) are reported through
// linkClicked and not followed, as are its "app:" links (a verse's copy link, a
// double-clicked word); the page's own links (its zoom script links) stay in it.

#include "webpage.h"

class CQuranPage : public CWebPage
{
    Q_OBJECT
public:
    explicit CQuranPage(QObject *parent = nullptr);

    static QUrl PageUrl();
    // The Quran page has finished loading, so "#content" exists.
    [[nodiscard]] bool IsContentReady() const;
    [[nodiscard]] bool IsLoading() const { return m_bLoading; }
    // Loads the Quran page unless it is loading already; before the view is first shown,
    // once it is.
    void LoadQuranPage();
    // Replaces the inner HTML of "#content" (asynchronously), then scrolls to the top
    // unless keepScroll, or marks the verse whose element id is markId and scrolls to it.
    void SetContentHtml(const QString &html, bool keepScroll = false, const QString &markId = QString());
    // Marks the verse with the element id as the current one and scrolls to it.
    void MarkVerse(const QString &id);
    // The page's base direction (the interface language's), now and after every load.
    void SetDirection(Qt::LayoutDirection dir);
    // For a page that is not ready yet: loads it (once shown) and shows html once it has
    // loaded (the latest html given wins). DiscardPending forgets it.
    void SetContentWhenLoaded(const QString &html, const QString &markId = QString());
    void DiscardPending() { m_strPending.clear(); }

protected:
    Route RouteFor(const QUrl &url, NavigationType type, bool isMainFrame) const override;

private:
    void ApplyDirection();

    bool m_bLoading = false;
    bool m_bShown = false;         // the view has been shown once
    bool m_bLoadWhenShown = false; // a load waits for that
    Qt::LayoutDirection m_dir = Qt::LeftToRight;
    QString m_strPending;
    QString m_strPendingMark;
};

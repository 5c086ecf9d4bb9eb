#pragma once
// The result page of the Dictionary tab. It hands every "app://" link to the window
// (linkClicked), follows no other link, and fills "#content" once it has loaded.

#include "app/webpage.h"

class QResultPage : public CWebPage
{
    Q_OBJECT
public:
    using CWebPage::CWebPage;

    // The page has loaded, so "#content" exists.
    bool IsReady() const { return IsLoaded(); }
    // Replaces the content of "#content"; contentFilled reports the outcome.
    void SetContent(const QString &html);
    // Fills asked for and not yet reported.
    int PendingFills() const { return m_nPending; }

signals:
    // `ok` false when the page had no "#content" element.
    void contentFilled(bool ok);

protected:
    Route RouteFor(const QUrl &url, NavigationType type, bool isMainFrame) const override;

private:
    int m_nPending = 0;
};

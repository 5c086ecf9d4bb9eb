#pragma once
// The result page of the Dictionary tab. It hands every "app://" link to the window
// (linkClicked), follows no other link, and fills "#content" once it has loaded.
//
// The content travels as a message on a web channel, read by a script of the page's
// own isolated world, not as a new script per fill: every script run stays in the
// renderer until a collection, and the renderer does not count its text as memory
// to collect for, so typing without a pause grew it by hundreds of megabytes.

#include "webpage.h"

class CResultBridge;

class QResultPage : public CWebPage
{
    Q_OBJECT
public:
    explicit QResultPage(QObject *parent = nullptr);

    // The page has loaded, so "#content" exists.
    bool IsReady() const { return IsLoaded(); }
    // Replaces the content of "#content"; contentFilled reports the outcome. Before the
    // page can take it, the latest content waits and is shown as soon as it can. The
    // page scrolls to its top unless `keepScroll` (the same page, grown). Returns false,
    // sending nothing and reporting contentFilled(true) soon, when the page shows `html`
    // already (a key that keeps the word shown): the engine is spared a page that would
    // draw the same pixels, and the page keeps its scroll and its online block.
    bool SetContent(const QString &html, bool keepScroll = false);
    // The next content is sent even when the page shows it (the word asked for again).
    void ShowAnew();
    // Puts an online translation block in place of "#bingtrans", or after the content.
    void SetOnlineBlock(const QString &html);
    // Fills asked for and not yet reported.
    int PendingFills() const { return m_nPending; }

signals:
    // `ok` false when the page had no "#content" element, or its document was replaced
    // before it could show the content.
    void contentFilled(bool ok);

protected:
    Route RouteFor(const QUrl &url, NavigationType type, bool isMainFrame) const override;
    void DocumentReplaced() override;

private:
    void Send(const QString &html, bool keepScroll);
    void Report(bool ok);
    void OnBridgeReady();
    void OnFilled(int seq, bool ok);

    CResultBridge *m_pBridge = nullptr;
    bool m_bBridgeReady = false;
    int m_nPending = 0;
    int m_nSent = 0; // fills sent to the page, numbered
    int m_nDone = 0; // the last of them reported
    bool m_bQueued = false;
    QString m_strShown; // the content sent to the document there now
    QString m_strQueued;
    QString m_strQueuedBlock;
};

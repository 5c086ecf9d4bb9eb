#pragma once
// The result page of the Dictionary tab. It hands every "app://" link to the window
// (linkClicked), follows no other link, and fills "#content" once it has loaded.

#include <QUrl>
#include <QWebEnginePage>

class QResultPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit QResultPage(QObject *parent = nullptr);

    // True from a successful load of the page until the next document is let in (a
    // refused link leaves it as it is).
    bool IsReady() const { return m_bReady; }
    // Replaces the content of "#content"; contentFilled reports the outcome.
    void SetContent(const QString &html);
    // Fills asked for and not yet reported.
    int PendingFills() const { return m_nPending; }

signals:
    void linkClicked(const QUrl &url);
    // `ok` false when the page had no "#content" element.
    void contentFilled(bool ok);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    bool m_bReady = false;
    int m_nPending = 0;
};

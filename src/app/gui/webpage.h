#pragma once
// The one page class behind the window's web views (home, result, Quran): it knows
// whether its document has loaded, and hands the links that leave the page to the
// window (linkClicked) instead of following them. Each view decides, in Route, which
// navigations it follows, hands over or refuses.

#include <QUrl>
#include <QWebEnginePage>

class CWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit CWebPage(QObject *parent = nullptr);

    // True from a successful load until the next document is let in; a refused or
    // handed-over link leaves it as it is.
    [[nodiscard]] bool IsLoaded() const { return m_bLoaded; }

signals:
    void linkClicked(const QUrl &url);

protected:
    enum class Route { Follow, HandOver, Refuse };
    virtual Route RouteFor(const QUrl &url, NavigationType type, bool isMainFrame) const = 0;
    // A load asked for by the program: not loaded until it has finished.
    void MarkUnloaded() { m_bLoaded = false; }
    // A new document is on its way: what the old one was asked to do is lost with it.
    virtual void DocumentReplaced() {}

private:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) final;

    bool m_bLoaded = false;
};

// The web engine's set-up for the window's views, in two steps. PrepareWebEngine, before
// the application object: the Chromium switches of Platform::webEngineFlags, and on a
// machine without a graphics device (a virtual display, a server) software drawing with
// no OpenGL loaded at all. ConfigureWebEngine, once the application object exists and
// before the first web view: software drawing also where the OpenGL found is a
// rasteriser on the processor, which costs a fraction of emulating a graphics card.
// QT_QUICK_BACKEND, when set, decides instead.
void PrepareWebEngine();
void ConfigureWebEngine();

// The web view draws each frame of its page as soon as the frame arrives. Qt's widget
// for it holds every redraw back by a fixed 5 ms, to gather more changes: nothing else
// draws into it, so a frame the user waits for (a page typed for) waits for nothing.
void DrawFramesPromptly(QWidget *view);

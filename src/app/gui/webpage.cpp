#include "webpage.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickWindow>
#include <QTimerEvent>
#include <QWidget>

#include "logging.h"
#include "platform.h"

namespace {
// The delay by which Qt's quick widget gathers changes before it redraws.
constexpr int kHeldRedrawMs = 5;

// GL_RENDERER of the context the web views share, empty when there is none (offscreen).
QString sharedGlRenderer()
{
    QOpenGLContext *share = QOpenGLContext::globalShareContext();
    if (!share)
        return {};
    QOffscreenSurface surface;
    surface.setFormat(share->format());
    surface.create();
    if (!surface.isValid() || !share->makeCurrent(&surface))
        return {};
    const auto *name = share->functions()->glGetString(GL_RENDERER);
    const QString renderer = name ? QString::fromLatin1(reinterpret_cast<const char *>(name)) : QString();
    share->doneCurrent();
    return renderer;
}

// Without OpenGL, the web engine still makes its shared context at start and Qt says
// at length that it cannot: expected there, so not printed.
QtMessageHandler g_pPreviousHandler = nullptr;
void quietWithoutOpenGl(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform"))
            || message.trimmed() == QLatin1String("No suitable graphics backend found")))
        return;
    g_pPreviousHandler(type, context, message);
}
} // namespace

void PrepareWebEngine()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", Platform::webEngineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
    const bool software = !qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !Platform::hasGraphicsDevice();
    if (software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // Nor does the X11 platform load OpenGL: Mesa's rasteriser alone maps some 30 MiB.
        if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
            qputenv("QT_XCB_GL_INTEGRATION", "none");
            g_pPreviousHandler = qInstallMessageHandler(quietWithoutOpenGl);
        }
    }
    // The views share one OpenGL context when they draw with OpenGL.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, !software);
}

void ConfigureWebEngine()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
        || QQuickWindow::graphicsApi() == QSGRendererInterface::Software)
        return;
    const QString renderer = sharedGlRenderer();
    if (Platform::isSoftwareGlRenderer(renderer)) {
        qCDebug(lcApp) << "OpenGL is drawn by the processor (" << renderer << "): web views drawn in software";
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

CWebPage::CWebPage(QObject *parent)
    : QWebEnginePage(parent)
{
    // A refused navigation still reports a failed load while the document stays as it
    // was: only a successful load changes the state.
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            m_bLoaded = true;
    });
}

bool CWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    switch (RouteFor(url, type, isMainFrame)) {
    case Route::HandOver:
        emit linkClicked(url);
        return false;
    case Route::Refuse:
        return false;
    case Route::Follow:
        break;
    }
    const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (accepted && isMainFrame && type != NavigationTypeLinkClicked) {
        m_bLoaded = false; // a new document: loaded again once it has finished
        DocumentReplaced();
    }
    return accepted;
}

void DrawFramesPromptly(QWidget *view)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(view->thread());
    if (!dispatcher)
        return;
    // Before the thread waits: a redraw held back by that delay is done now. The drawing
    // widget is the view's child, replaced with a new renderer, so it is looked up each time.
    const QPointer<QWidget> guard(view);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, view, [guard, dispatcher] {
        if (!guard || !guard->isVisible())
            return;
        for (QObject *child : guard->children()) {
            if (!child->isWidgetType() || !child->inherits("QQuickWidget"))
                continue;
            for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(child)) {
                if (timer.interval != kHeldRedrawMs)
                    continue;
                QTimerEvent due(timer.timerId);
                QCoreApplication::sendEvent(child, &due);
            }
        }
    });
}

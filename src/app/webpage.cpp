#include "app/webpage.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include "app/logging.h"
#include "app/platform.h"

namespace {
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
} // namespace

void ConfigureWebEngine()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", Platform::webEngineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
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
    if (accepted && isMainFrame && type != NavigationTypeLinkClicked)
        m_bLoaded = false; // a new document: loaded again once it has finished
    return accepted;
}

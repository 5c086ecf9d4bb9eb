#include "appscheme.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {
class AppSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestAborted); // leave the page as it is
    }
};
} // namespace

void registerAppScheme()
{
    // Once per process: QtWebEngine refuses a scheme registered twice.
    if (QWebEngineUrlScheme::schemeByName("app").name() == "app")
        return;
    QWebEngineUrlScheme s("app");
    s.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    s.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(s);
}

void installAppSchemeHandler()
{
    auto *profile = QWebEngineProfile::defaultProfile();
    if (profile->urlSchemeHandler("app"))
        return;
    profile->installUrlSchemeHandler("app", new AppSchemeHandler(profile));
}

#include "appscheme.moc"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QScreen>
#include <QSqlDatabase>
#include <QStyleFactory>

#include "maindialog.h"
#include "windowstate.h"
#include "platform.h"
#include "webpage.h"
#include "dbschema.h"
#include "appscheme.h"

int main(int argc, char *argv[])
{
    // Qt WebEngine prints its GL set-up as info at every start; QT_LOGGING_RULES still wins.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    registerAppScheme(); // before any web object exists
    PrepareWebEngine(); // before the application object
    QApplication app(argc, argv);
    if (!Platform::EnsureSingleInstance())
        return 0;
    ConfigureWebEngine(); // before the scheme handler, which starts the web engine
    installAppSchemeHandler();

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFile qss(QStringLiteral(":/skin/blue/skin_qss"));
    if (qss.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(qss.readAll()));

    CMainDialog w;
    w.setWindowFlags(Qt::FramelessWindowHint);
    // The size and place the user left it in, else centred as at a first start.
    const QByteArray kept = WindowState::Geometry();
    if (kept.isEmpty() || !w.restoreGeometry(kept)) {
        const QRect desktop = w.screen()->geometry();
        const int x = (desktop.width() - w.width()) / 2;
        const int y = (desktop.height() - w.height()) / 2;
        w.setGeometry(x, y, 600, 490);
    }
    w.show();
    // A later start asks this one to come forward, also from the tray.
    if (Platform::InstanceListener *listener = Platform::instanceListener())
        QObject::connect(listener, &Platform::InstanceListener::showRequested, &w, &CMainDialog::BringToFront);
    const int code = app.exec();
    // Closed, so that the database's log and shared-memory files go with the last user.
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
    return code;
}

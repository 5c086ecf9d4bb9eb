// zndcloud: the cloud service of Zindar Dict and its administration on the same store.
#include "cloudadmin.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zndcloud"));
    return cloud::runCommand(app.arguments());
}

#include "net/homepage.h"

#include <QFileInfo>

QString GetHomePagePath(const QString &dataPath, bool forWrite)
{
    QString path = dataPath + QStringLiteral("/homepage_new.html");
    if (forWrite)
        return path;
    if (!QFileInfo::exists(path))
        path = dataPath + QStringLiteral("/homepage.html");
    return path;
}

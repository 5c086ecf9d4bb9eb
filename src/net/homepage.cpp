#include "homepage.h"

#include <QFileInfo>
#include <QSaveFile>

QString GetHomePagePath(const QString &dataPath, bool forWrite)
{
    QString path = dataPath + QStringLiteral("/homepage_new.html");
    if (forWrite)
        return path;
    if (!QFileInfo::exists(path))
        path = dataPath + QStringLiteral("/homepage.html");
    return path;
}

bool SaveFetchedHomePage(const QString &path, const QString &html)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = html.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

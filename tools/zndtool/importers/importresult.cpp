#include "importresult.h"

#include <QFile>

bool readSourceFile(const QString &path, QByteArray &out, QString *error, qint64 limit)
{
    out.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open \"%1\"").arg(path);
        return false;
    }
    if (f.size() > limit) {
        if (error)
            *error = SourceTooLargeMessage(path, limit);
        return false;
    }
    out = f.readAll();
    if (out.size() != f.size()) {
        if (error)
            *error = QStringLiteral("cannot read \"%1\"").arg(path);
        out.clear();
        return false;
    }
    return true;
}

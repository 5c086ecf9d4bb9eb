#pragma once
// Helpers of the fuzz targets: inputs of several files, and a scratch folder.
//
// A target that reads several files takes them from one input, in order, separated by
// the line kPartSeparator; missing parts are empty.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace Fuzz {

inline constexpr QByteArrayView kPartSeparator = "\n--8<--\n";

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The first n parts of the input.
inline QList<QByteArray> parts(const uint8_t *data, size_t size, int n)
{
    const QByteArray all = bytes(data, size);
    QList<QByteArray> out;
    qsizetype from = 0;
    while (out.size() < n - 1) {
        const qsizetype at = all.indexOf(kPartSeparator, from);
        if (at < 0)
            break;
        out.append(all.mid(from, at - from));
        from = at + kPartSeparator.size();
    }
    out.append(all.mid(from));
    while (out.size() < n)
        out.append(QByteArray());
    return out;
}

// A folder of this process, removed at its end.
inline QString scratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/znd-fuzz-XXXXXX"));
    return dir.path();
}

// Empties the scratch folder (what the previous input left).
inline void clearScratch()
{
    QDir dir(scratchDir());
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        dir.remove(name);
}

inline QString writeScratch(const QString &name, const QByteArray &content)
{
    const QString path = scratchDir() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return path;
}

} // namespace Fuzz

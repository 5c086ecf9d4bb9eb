#pragma once
// Small writers for the import tests' fixtures: dictd numbers, gzip files, plain files.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

namespace ImportFixtures {

// dictd's base64 digits of n.
inline QByteArray b64(qint64 n)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray s;
    do {
        s.prepend(digits[n % 64]);
        n /= 64;
    } while (n > 0);
    return s;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline bool writeGzip(const QString &path, const QByteArray &bytes)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!gz)
        return false;
    const bool ok = gzwrite(gz, bytes.constData(), unsigned(bytes.size())) == int(bytes.size());
    return gzclose(gz) == Z_OK && ok;
}

} // namespace ImportFixtures

#include "scrambler.h"

namespace {

const quint32 *tableFor(ScrambleKind kind)
{
    switch (kind) {
    case ScrambleKind::File: return Scrambler::kFileTable;
    case ScrambleKind::Index: return Scrambler::kIndexTable;
    case ScrambleKind::Shift: return nullptr;
    }
    return nullptr;
}

// Four characters, lower-case hex, right-aligned, padded with spaces.
void appendHex4(QString &dst, quint16 v)
{
    static const char digits[] = "0123456789abcdef";
    char buf[4] = {' ', ' ', ' ', ' '};
    int i = 3;
    do {
        buf[i--] = digits[v & 0xf];
        v >>= 4;
    } while (v != 0 && i >= 0);
    for (char c : buf)
        dst.append(QLatin1Char(c));
}

// A group of up to four characters; spaces are padding. Invalid groups give 0.
quint16 readHex4(const QChar *p, qsizetype n)
{
    quint32 v = 0;
    bool any = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c == u' ') {
            if (any)
                return 0; // a space inside the digits
            continue;
        }
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return 0;
        v = (v << 4) | quint32(d);
        any = true;
    }
    return quint16(v);
}

} // namespace

qint64 scrambleNumber(qint64 value, quint16 key, ScrambleKind kind)
{
    if (key == 0)
        return value;
    quint64 v = quint64(value);
    if (const quint32 *table = tableFor(kind))
        v ^= quint64(table[key & 7]);
    v += key;
    return qint64(v);
}

qint64 unscrambleNumber(qint64 value, quint16 key, ScrambleKind kind)
{
    if (key == 0)
        return value;
    quint64 v = quint64(value) - key;
    if (const quint32 *table = tableFor(kind))
        v ^= quint64(table[key & 7]);
    return qint64(v);
}

int scrambleText(const QString &src, quint16 key, QString &dst, ScrambleKind kind)
{
    dst = QString();
    if (src.isEmpty())
        return 0;
    if (key == 0) {
        dst = src;
        return int(dst.size());
    }
    const qsizetype n = src.size();
    const QChar *s = src.constData();
    if (kind == ScrambleKind::File) {
        dst.resize(n);
        QChar *d = dst.data();
        for (qsizetype i = 0; i < n; ++i)
            d[i] = QChar(char16_t((s[i].unicode() ^ quint16(Scrambler::kFileTable[i & 7])) + key));
        return int(n);
    }
    dst.reserve(n * 4);
    for (qsizetype i = 0; i < n; ++i) {
        const quint16 c = s[i].unicode();
        const quint16 v = kind == ScrambleKind::Index
                              ? quint16((c ^ key) + quint16(Scrambler::kIndexTable[i & 7]))
                              : quint16(c + key);
        appendHex4(dst, v);
    }
    return int(dst.size());
}

int unscrambleText(const QString &src, quint16 key, QString &dst, ScrambleKind kind)
{
    dst = QString();
    if (src.isEmpty())
        return 0;
    if (key == 0) {
        dst = src;
        return int(dst.size());
    }
    const QChar *s = src.constData();
    const qsizetype n = src.size();
    if (kind == ScrambleKind::File) {
        dst.resize(n);
        QChar *d = dst.data();
        for (qsizetype i = 0; i < n; ++i)
            d[i] = QChar(char16_t(quint16(s[i].unicode() - key) ^ quint16(Scrambler::kFileTable[i & 7])));
        return int(n);
    }
    dst.resize((n + 3) / 4);
    QChar *d = dst.data();
    qsizetype i = 0;
    for (qsizetype pos = 0; pos < n; pos += 4, ++i) {
        const quint16 w = readHex4(s + pos, qMin<qsizetype>(4, n - pos));
        const quint16 c = kind == ScrambleKind::Index
                              ? quint16(quint16(w - quint16(Scrambler::kIndexTable[i & 7])) ^ key)
                              : quint16(w - key);
        d[i] = QChar(char16_t(c));
    }
    return int(dst.size());
}

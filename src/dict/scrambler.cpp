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

ScriptKind classifyScript(const QString &text)
{
    const QString s = text.simplified();
    if (s.isEmpty())
        return ScriptOther;
    const char16_t c = s.at(0).unicode();
    if (c >= 0x0600 && c <= 0x06FF)
        return ScriptArabic;
    if (c >= 0x4E00 && c <= 0x9FFF)
        return ScriptChinese;
    return ScriptOther;
}

QString &removeArabicDiacritics(QString &text)
{
    text.removeIf([](QChar c) { return c.unicode() >= 0x064B && c.unicode() <= 0x0652; });
    return text;
}

bool isWordChar(QChar c)
{
    if (c.unicode() > 0x0100)
        return true;
    return !(c.isPunct() || c.isDigit() || c.isSymbol() || c.isSpace());
}

QString trimNonWordChars(const QString &text)
{
    if (text.isEmpty())
        return text;
    if (text.size() == 1)
        return isWordChar(text.at(0)) ? text : QString();
    qsizetype first = 0;
    while (first < text.size() && !isWordChar(text.at(first)))
        ++first;
    if (first == text.size())
        return QString();
    qsizetype last = text.size() - 1;
    while (last > first && !isWordChar(text.at(last)))
        --last;
    return text.mid(first, last - first + 1);
}

QString textDirection(const QString &text)
{
    const QString t = trimNonWordChars(text);
    if (!t.isEmpty()) {
        const char16_t c = t.back().unicode();
        if (c >= 0x0600 && c <= 0x06FF)
            return QStringLiteral("rtl");
    }
    return QStringLiteral("ltr");
}

QString autoDirection(const QString &text, const QString &fallback)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'<') { // a tag: its name and attributes are no text
            const qsizetype end = text.indexOf(u'>', i);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == u'&') { // a character reference such as &nbsp; or &#1603;
            const qsizetype end = text.indexOf(u';', i);
            if (end > i && end - i <= 10) {
                i = end;
                continue;
            }
        }
        switch (c.direction()) {
        case QChar::DirL:
            return QStringLiteral("ltr");
        case QChar::DirR:
        case QChar::DirAL:
            return QStringLiteral("rtl");
        default:
            break;
        }
    }
    return fallback;
}

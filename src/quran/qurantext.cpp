#include "quran/qurantext.h"

#include "dict/scrambler.h"

namespace {
bool isQuranicMark(char16_t c)
{
    return (c >= 0x0610 && c <= 0x061A)      // honorific and small high signs
           || (c >= 0x064B && c <= 0x065F)   // harakat, maddah, hamza marks, open tanween
           || (c >= 0x06D6 && c <= 0x06ED)   // small high marks, pause signs, small waw/yeh
           || (c >= 0x08D3 && c <= 0x08FF)   // extended marks, open tanween U+08F0-U+08F2
           || c == 0x0640;                   // tatweel
}

bool foldsToAlef(char16_t c)
{
    switch (c) {
    case 0x0622: // alef with madda
    case 0x0623: // alef with hamza above
    case 0x0625: // alef with hamza below
    case 0x0670: // superscript alef
    case 0x0671: // alef wasla
    case 0x0672: // alef with wavy hamza above
    case 0x0673: // alef with wavy hamza below
    case 0x0675: // high hamza alef
        return true;
    default:
        return false;
    }
}
} // namespace

QString quranSearchForm(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (ch.isSpace()) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (isQuranicMark(c))
            continue;
        if (pendingSpace) {
            out.append(QLatin1Char(' '));
            pendingSpace = false;
        }
        out.append(foldsToAlef(c) ? QChar(0x0627) : ch);
    }
    return out;
}

QString quranDisplayText(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        switch (ch.unicode()) {
        case 0x0657: ch = QChar(0x08F0); break; // open fathatan
        case 0x065E: ch = QChar(0x08F1); break; // open dammatan
        case 0x0656: ch = QChar(0x08F2); break; // open kasratan
        default: break;
        }
    }
    return out;
}

QString encodeQuranText(const QString &text)
{
    QString out;
    scrambleText(text, Quran::kQuranKey, out, ScrambleKind::Shift);
    return out;
}

// unscrambleText(stored, kQuranKey, out, Shift), written out for speed: a search decodes
// thousands of columns. Groups of four characters, the last one possibly shorter; spaces
// pad on the left; a group that is not hexadecimal reads as 0.
QString decodeQuranText(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    const qsizetype n = stored.size();
    QString out(qsizetype((n + 3) / 4), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const QChar *src = stored.constData();
    for (qsizetype g = 0; g < n; g += 4) {
        const qsizetype len = qMin<qsizetype>(4, n - g);
        quint32 v = 0;
        bool digits = false, valid = true;
        for (qsizetype i = 0; i < len && valid; ++i) {
            const char16_t c = src[g + i].unicode();
            int d;
            if (c == u' ') {
                valid = !digits;
                continue;
            }
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else {
                valid = false;
                break;
            }
            v = (v << 4) | quint32(d);
            digits = true;
        }
        *dst++ = char16_t(quint16((valid ? v : 0) - Quran::kQuranKey));
    }
    return out;
}

#include "quran/qurantext.h"

#include <type_traits>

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
namespace {
constexpr quint8 kSpace = 0x10;
constexpr quint8 kBad = 0x20;

// Hexadecimal digit value, kSpace for ' ', kBad for anything else.
struct HexTable
{
    quint8 v[256];
    constexpr HexTable()
        : v{}
    {
        for (int c = 0; c < 256; ++c)
            v[c] = kBad;
        for (int c = '0'; c <= '9'; ++c)
            v[c] = quint8(c - '0');
        for (int c = 'a'; c <= 'f'; ++c)
            v[c] = quint8(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c)
            v[c] = quint8(c - 'A' + 10);
        v[int(' ')] = kSpace;
    }
};
constexpr HexTable kHex;

template <typename Unit>
inline quint8 hexClass(Unit c)
{
    const auto u = static_cast<std::make_unsigned_t<Unit>>(c);
    if constexpr (sizeof(Unit) == 1)
        return kHex.v[u];
    else
        return u < 256 ? kHex.v[u] : kBad;
}

// One group of one to four characters: its value, or 0 when it is not hexadecimal.
template <typename Unit>
quint32 groupValue(const Unit *src, qsizetype len)
{
    quint32 v = 0;
    bool digits = false;
    for (qsizetype i = 0; i < len; ++i) {
        const quint8 d = hexClass(src[i]);
        if (d == kSpace) {
            if (digits)
                return 0; // a space after a digit
            continue;
        }
        if (d == kBad)
            return 0;
        v = (v << 4) | d;
        digits = true;
    }
    return v;
}

// Decodes n units; for bytes, gives up (nonAscii set, null result) at a byte that is
// not ASCII, since such text is not our stored form and must be read as UTF-8 first.
template <typename Unit>
QString decodeGroups(const Unit *src, qsizetype n, bool &nonAscii)
{
    nonAscii = false;
    if (n == 0)
        return QString();
    auto hasNonAscii = [](const Unit *p, qsizetype len) {
        if constexpr (sizeof(Unit) == 1) {
            for (qsizetype i = 0; i < len; ++i) {
                if (static_cast<unsigned char>(p[i]) >= 0x80)
                    return true;
            }
        }
        return false;
    };
    QString out(qsizetype((n + 3) / 4), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    qsizetype g = 0;
    for (; g + 4 <= n; g += 4) {
        const quint8 a = hexClass(src[g]), b = hexClass(src[g + 1]), c = hexClass(src[g + 2]),
                     d = hexClass(src[g + 3]);
        quint32 v;
        // Almost every group is four digits: the Quran key lifts the Arabic, Latin and
        // most CJK code units to 0x1000 and above.
        if ((a | b | c | d) < 16) {
            v = (quint32(a) << 12) | (quint32(b) << 8) | (quint32(c) << 4) | d;
        } else {
            if (hasNonAscii(src + g, 4)) {
                nonAscii = true;
                return QString();
            }
            v = groupValue(src + g, 4);
        }
        *dst++ = char16_t(quint16(v - Quran::kQuranKey));
    }
    if (g < n) {
        if (hasNonAscii(src + g, n - g)) {
            nonAscii = true;
            return QString();
        }
        *dst++ = char16_t(quint16(groupValue(src + g, n - g) - Quran::kQuranKey));
    }
    return out;
}
} // namespace

QString decodeQuranText(const QString &stored)
{
    bool nonAscii = false;
    return decodeGroups(reinterpret_cast<const char16_t *>(stored.constData()), stored.size(), nonAscii);
}

QString decodeQuranText(const QByteArray &storedUtf8)
{
    bool nonAscii = false;
    QString out = decodeGroups(storedUtf8.constData(), storedUtf8.size(), nonAscii);
    return nonAscii ? decodeQuranText(QString::fromUtf8(storedUtf8)) : out;
}

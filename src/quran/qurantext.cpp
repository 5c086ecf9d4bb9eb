#include "quran/qurantext.h"

#include <algorithm>
#include <type_traits>

#include "dict/arabicforms.h"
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

namespace {
// A folded text and, for each of its characters, the index in the source text it comes
// from (an inserted blank: the blank it stands for).
struct Folded
{
    QString text;
    QList<qsizetype> from;
};

Folded searchFormOf(const QString &text, bool withMap)
{
    Folded f;
    f.text.reserve(text.size());
    qsizetype pendingSpace = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        if (ch.isSpace()) {
            if (!f.text.isEmpty() && pendingSpace < 0)
                pendingSpace = i;
            continue;
        }
        if (isQuranicMark(c))
            continue;
        if (pendingSpace >= 0) {
            f.text.append(QLatin1Char(' '));
            if (withMap)
                f.from.append(pendingSpace);
            pendingSpace = -1;
        }
        f.text.append(foldsToAlef(c) ? QChar(0x0627) : ch);
        if (withMap)
            f.from.append(i);
    }
    return f;
}

bool isSkeletonDropped(char16_t c)
{
    switch (c) {
    case 0x0621: // lone hamza
    case 0x0627: // alef
    case 0x0670: // superscript alef
        return true;
    default:
        return foldsToAlef(c) || isQuranicMark(c);
    }
}

char16_t skeletonLetter(char16_t c)
{
    switch (c) {
    case 0x0649: return 0x064A; // alef maksura -> yeh
    case 0x0629: return 0x0647; // teh marbuta -> heh
    case 0x0624: return 0x0648; // waw with hamza -> waw
    case 0x0626: return 0x064A; // yeh with hamza -> yeh
    default: return c;
    }
}

Folded skeletonOf(const QString &text, bool withMap)
{
    Folded f;
    f.text.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        if (ch.isSpace() || isSkeletonDropped(c))
            continue;
        // The Uthmani seat of a long a: the waw is written, not read.
        if (c == 0x0648 && i + 1 < n && text.at(i + 1).unicode() == 0x0670)
            continue;
        f.text.append(QChar(skeletonLetter(c)));
        if (withMap)
            f.from.append(i);
    }
    return f;
}
} // namespace

QString quranSearchForm(const QString &text)
{
    return searchFormOf(text, false).text;
}

QString quranSkeleton(const QString &text)
{
    return skeletonOf(text, false).text;
}

int quranMatchTier(const QString &arabicVerse, const QString &typed)
{
    const QString form = quranSearchForm(typed);
    if (form.isEmpty())
        return 0;
    if (quranSearchForm(arabicVerse).contains(form))
        return 1;
    const QString skeleton = quranSkeleton(typed);
    if (!skeleton.isEmpty() && quranSkeleton(arabicVerse).contains(skeleton))
        return 2;
    return 0;
}

QList<QuranWordSpan> quranMatchedWords(const QString &arabicVerse, const QString &typed)
{
    // The word of every character of the verse (-1 for white space), and the words.
    QList<qsizetype> wordOf(arabicVerse.size(), -1);
    QList<QuranWordSpan> words;
    for (qsizetype i = 0; i < arabicVerse.size(); ++i) {
        if (arabicVerse.at(i).isSpace())
            continue;
        if (i == 0 || wordOf.at(i - 1) < 0)
            words.append(QuranWordSpan{i, 0});
        ++words.last().length;
        wordOf[i] = words.size() - 1;
    }
    QList<bool> marked(words.size(), false);
    auto markMatches = [&](const Folded &verse, const QString &pattern) {
        bool any = false;
        if (pattern.isEmpty())
            return any;
        for (qsizetype at = verse.text.indexOf(pattern); at >= 0; at = verse.text.indexOf(pattern, at + 1)) {
            any = true;
            for (qsizetype k = at; k < at + pattern.size(); ++k) {
                const qsizetype w = wordOf.at(verse.from.at(k));
                if (w >= 0)
                    marked[w] = true;
            }
        }
        return any;
    };
    if (!markMatches(searchFormOf(arabicVerse, true), quranSearchForm(typed)))
        markMatches(skeletonOf(arabicVerse, true), quranSkeleton(typed));
    QList<QuranWordSpan> out;
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (marked.at(w))
            out.append(words.at(w));
    }
    return out;
}

QString quranAsciiFold(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z')
            ch = QChar(char16_t(c + 0x20));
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

namespace {
// A word of the page as the dictionary spells it; keepSuperscriptAlef reads the
// superscript alef as alef, otherwise it is dropped. On an alef maksura it is dropped
// either way (عَلَىٰ is على), and an alef written after the waw seat of a long a is
// silent (ٱلرِّبَوٰاْ is الربا).
QString bareWord(const QString &word, bool keepSuperscriptAlef)
{
    QString out;
    const QString text = word.trimmed();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0x0648 && i + 1 < text.size() && text.at(i + 1).unicode() == 0x0670) {
            out.append(QChar(0x0627)); // the Uthmani waw seat of a long a
            ++i;
            while (i + 1 < text.size() && (text.at(i + 1).unicode() == 0x0627 || isQuranicMark(text.at(i + 1).unicode())))
                ++i;
            continue;
        }
        if (c == 0x0670) {
            if (keepSuperscriptAlef && !out.endsWith(QChar(0x0649)))
                out.append(QChar(0x0627));
            continue;
        }
        if (isQuranicMark(c) || text.at(i).isSpace() || text.at(i).isPunct())
            continue;
        out.append(foldsToAlef(c) && c != 0x0622 && c != 0x0623 && c != 0x0625 ? QChar(0x0627) : text.at(i));
    }
    return out;
}

// The words that modern spelling writes without the alef the Uthmani script marks with
// a superscript alef (هَٰذَا is هذا, ٱلرَّحۡمَٰنِ is الرحمن); every other superscript alef
// is written out (ٱلۡكِتَٰبُ is الكتاب).
bool dropsSuperscriptAlef(const QString &word)
{
    static const QStringList words = QString::fromUtf8(
        "هذا هذه هذان هذين هؤلاء ذلك ذلكم ذلكما ذلكن أولئك أولئكم هكذا لكن لكنا لكنه لكنهم لكنكم لكني "
        "الله اللهم لله إله إلهكم إلهه إلهنا إلههم إلها الرحمن رحمن طه").split(QLatin1Char(' '));
    if (words.contains(word))
        return true;
    const QStringList stems = arabicPrefixStems(word);
    return std::any_of(stems.cbegin(), stems.cend(), [](const QString &stem) { return words.contains(stem); });
}
} // namespace

QStringList quranLookupForms(const QString &word)
{
    const QString written = bareWord(word, true);
    const QString dropped = bareWord(word, false);
    // The modern spelling first: it is what the Dictionary tab shows when no form is indexed.
    const bool droppedFirst = written != dropped && dropsSuperscriptAlef(dropped);
    QStringList forms;
    for (const QString &bare : droppedFirst ? QStringList{dropped, written} : QStringList{written, dropped}) {
        if (bare.isEmpty() || forms.contains(bare))
            continue;
        forms.append(bare);
        for (const QString &stem : arabicPrefixStems(bare)) {
            if (!forms.contains(stem))
                forms.append(stem);
        }
    }
    return forms;
}

QString quranLookupWord(const QString &word, const std::function<bool(const QString &)> &isIndexed)
{
    const QStringList forms = quranLookupForms(word);
    for (const QString &form : forms) {
        if (isIndexed && isIndexed(form))
            return form;
    }
    return forms.value(0);
}

#include "qurantext.h"

#include <algorithm>
#include <type_traits>

#include "arabicforms.h"
#include "scrambler.h"
#include "textscript.h"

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
constexpr char16_t kAlef = 0x0627;
constexpr char16_t kWaw = 0x0648;
constexpr char16_t kYeh = 0x064A;
constexpr char16_t kHeh = 0x0647;
constexpr char16_t kAlefMaksura = 0x0649;
constexpr char16_t kSuperscriptAlef = 0x0670;
constexpr char16_t kSmallWaw = 0x06E5;
constexpr char16_t kSmallYeh = 0x06E6;
constexpr char16_t kSmallHighYeh = 0x06E7;

// How a sign of the Uthmani text reads after the letter `base` (the last letter kept):
// 0 when it is not read, else the character it stands for in the search form. The
// small yeh and small waw after heh lengthen the pronoun (بِهِۦ, لَهُۥ), written به, له;
// elsewhere they are letters (يُحۡيِۦ يحيي, يَلۡوُۥنَ يلوون). The superscript alef on
// an alef maksura is not read (عَلَىٰ على); elsewhere it stays, as the sign of an alef
// that modern spelling may or may not write (ٱلۡكِتَٰبُ الكتاب, ٱلرَّحۡمَٰنِ الرحمن).
char16_t signReading(char16_t c, char16_t base)
{
    switch (c) {
    case kSmallHighYeh: return kYeh;
    case kSmallYeh: return base == kHeh ? 0 : kYeh;
    case kSmallWaw: return base == kHeh ? 0 : kSmallWaw; // an optional waw after a waw
    case kSuperscriptAlef: return base == kAlefMaksura ? 0 : kSuperscriptAlef;
    default: return 0;
    }
}

bool isLetterSign(char16_t c)
{
    return c == kSuperscriptAlef || c == kSmallWaw || c == kSmallYeh || c == kSmallHighYeh;
}

// One word (no white space) in its search form, appended to out.
void appendWordForm(QStringView word, QString &out)
{
    char16_t base = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar ch = word.at(i);
        const char16_t c = ch.unicode();
        // A waw carrying the superscript alef itself, without a vowel of its own, is the
        // Uthmani seat of a long a (ٱلصَّلَوٰةَ الصلاة): a waw that modern spelling does
        // not write, kept as the sign of an optional one.
        if (c == kWaw && i + 1 < word.size() && word.at(i + 1).unicode() == kSuperscriptAlef) {
            base = kWaw;
            out.append(QChar(kSmallWaw));
            continue;
        }
        if (isLetterSign(c)) {
            if (const char16_t r = signReading(c, base))
                out.append(QChar(r));
            continue;
        }
        if (isQuranicMark(c))
            continue;
        base = foldsToAlef(c) ? kAlef : c;
        out.append(QChar(base));
    }
}

// A letter as the skeleton reads it: the lone hamza as alef, ى and ئ as ي, ة as ه, ؤ as و.
char16_t skeletonLetter(char16_t c)
{
    switch (c) {
    case 0x0621: return kAlef;  // lone hamza
    case 0x0649: return kYeh;   // alef maksura
    case 0x0629: return kHeh;   // teh marbuta
    case 0x0624: return kWaw;   // waw with hamza
    case 0x0626: return kYeh;   // yeh with hamza
    default: return c;
    }
}

// One word of a search form (or of typed text folded so) as its skeleton, appended: its
// letters read by skeletonLetter, a run of alefs (ءَا, آ) as one.
void appendWordSkeleton(QStringView form, QString &out)
{
    const qsizetype start = out.size();
    for (const QChar ch : form) {
        const char16_t c = skeletonLetter(ch.unicode());
        if (c == kAlef && out.size() > start && out.back().unicode() == kAlef)
            continue;
        out.append(QChar(c));
    }
}

// The words of a text (runs between white space), each folded by fold; words that fold
// to nothing are left out. The words joined by single spaces.
template <typename Fold>
QString foldWords(const QString &text, Fold fold)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = -1;
    auto flush = [&](qsizetype end) {
        if (start < 0)
            return;
        const qsizetype before = out.size();
        if (!out.isEmpty())
            out.append(QLatin1Char(' '));
        const qsizetype at = out.size();
        fold(QStringView(text).mid(start, end - start), out);
        if (out.size() == at)
            out.truncate(before);
        start = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace())
            flush(i);
        else if (start < 0)
            start = i;
    }
    flush(text.size());
    return out;
}

// The prefixes a typed word may follow inside a verse's word: an optional conjunction
// (و ف), an optional preposition (ب ل ك), an optional article (ال; after ل written لل),
// or the vocative يا (Uthmani يَـٰٓ, joined to its noun). In search form, longest first.
const QList<QString> &searchFormPrefixes()
{
    static const QList<QString> prefixes = [] {
        QList<QString> list;
        for (const QString &conj : {QString(), QStringLiteral("و"), QStringLiteral("ف")}) {
            for (const QString &prep : {QString(), QStringLiteral("ب"), QStringLiteral("ل"), QStringLiteral("ك")}) {
                for (const bool article : {false, true}) {
                    QString p = conj + prep;
                    if (article)
                        p += prep == QStringView(u"ل") ? QStringLiteral("ل") : QStringLiteral("ال");
                    if (!p.isEmpty())
                        list.append(p);
                }
            }
        }
        list << QStringLiteral("ي\u0670") << QStringLiteral("وي\u0670");
        std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return list;
    }();
    return prefixes;
}

// Whether typed (plain letters) matches word from `at` on: every letter in turn, the
// verse's optional signs read as their letter or skipped. whole: the word must end
// with the match (but for optional signs).
bool matchesFrom(QStringView word, qsizetype at, QStringView typed, bool whole)
{
    while (!typed.isEmpty()) {
        if (at >= word.size())
            return false;
        const char16_t c = word.at(at).unicode();
        if (c == kSuperscriptAlef || c == kSmallWaw) {
            const char16_t letter = c == kSuperscriptAlef ? kAlef : kWaw;
            if (typed.front().unicode() == letter && matchesFrom(word, at + 1, typed.mid(1), whole))
                return true;
            ++at; // not read
            continue;
        }
        if (c != typed.front().unicode())
            return false;
        ++at;
        typed = typed.mid(1);
    }
    if (!whole)
        return true;
    for (; at < word.size(); ++at) {
        const char16_t c = word.at(at).unicode();
        if (c != kSuperscriptAlef && c != kSmallWaw)
            return false;
    }
    return true;
}

// Whether a typed word matches a verse's word: from its start or after one of its
// prefixes (a stem of two letters at least), to its end when whole. An article after ل
// (للرحمن) matches a typed article too (الرحمن), and so does the article merged with the
// lam of the stem (لله, for الله).
bool wordMatches(QStringView word, QStringView typed, bool whole, const QList<QString> &prefixes)
{
    if (matchesFrom(word, 0, typed, whole))
        return true;
    // Every prefix begins with one of these.
    if (word.size() < 3 || !QStringView(u"وفبلكاي").contains(word.front()))
        return false;
    const bool typedArticle = typed.size() >= 2 && typed.at(0) == QChar(kAlef) && typed.at(1) == QChar(u'ل');
    for (const QString &p : prefixes) {
        // Prefixes are one to four letters: compared by hand, this runs for every word.
        if (p.size() >= word.size() || p.front() != word.front())
            continue;
        qsizetype k = 1;
        while (k < p.size() && p.at(k) == word.at(k))
            ++k;
        if (k < p.size())
            continue;
        if (word.size() - p.size() >= 2 && matchesFrom(word, p.size(), typed, whole))
            return true;
        if (typedArticle && p.endsWith(QStringView(u"لل"))) {
            if (word.size() - p.size() >= 2 && matchesFrom(word, p.size(), typed.mid(2), whole))
                return true;
            if (typed.size() > 3 && typed.at(2) == QChar(u'ل') && matchesFrom(word, p.size(), typed.mid(3), whole))
                return true;
        }
    }
    return false;
}

QList<QStringView> splitWords(QStringView text)
{
    QList<QStringView> words;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == QLatin1Char(' ')) {
            if (i > start)
                words.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

// Typed words in plain letters: the optional signs of pasted Uthmani text as their letter.
QStringList typedWords(const QString &form)
{
    QString plain = form;
    for (QChar &ch : plain) {
        if (ch.unicode() == kSuperscriptAlef)
            ch = QChar(kAlef);
        else if (ch.unicode() == kSmallWaw)
            ch = QChar(kWaw);
    }
    return plain.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The typed words as they may stand in the verse: as typed and, when a vocative يا
// stands alone before a word, with it joined to that word as the Uthmani text writes it.
QList<QStringList> typedReadings(const QStringList &words)
{
    QList<QStringList> readings{words};
    QStringList joined;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i) == QStringView(u"يا") && i + 1 < words.size()) {
            joined.append(words.at(i) + words.at(i + 1));
            ++i;
        } else {
            joined.append(words.at(i));
        }
    }
    if (joined != words)
        readings.append(joined);
    return readings;
}

QStringList skeletonWords(const QStringList &words)
{
    QStringList out;
    for (const QString &w : words) {
        QString s;
        appendWordSkeleton(w, s);
        out.append(s);
    }
    return out;
}

// The skeleton of a search form, word by word.
QString skeletonOfForm(QStringView form)
{
    QString out;
    out.reserve(form.size());
    for (const QChar ch : form) {
        const char16_t c = skeletonLetter(ch.unicode());
        if (c == kAlef && !out.isEmpty() && out.back().unicode() == kAlef)
            continue;
        out.append(QChar(c));
    }
    return out;
}

// The indexes of the verse's words at which one of the readings begins, in order.
QList<qsizetype> matchStarts(const QList<QStringView> &verseWords, const QList<QStringList> &readings)
{
    const QList<QString> &prefixes = searchFormPrefixes();
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < verseWords.size(); ++i) {
        for (const QStringList &typed : readings) {
            if (typed.isEmpty() || i + typed.size() > verseWords.size())
                continue;
            bool all = true;
            for (qsizetype k = 0; all && k < typed.size(); ++k)
                all = wordMatches(verseWords.at(i + k), typed.at(k), k + 1 < typed.size(), prefixes);
            if (all) {
                starts.append(i);
                break;
            }
        }
    }
    return starts;
}

// The longest run of a reading's letters without alef and waw, which a verse may write
// as the sign of an optional letter: every verse that matches holds it, but for those
// signs (containsSkippingSigns).
QString anchorOf(const QStringList &words)
{
    QString best;
    for (const QString &w : words) {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= w.size(); ++i) {
            if (i == w.size() || w.at(i).unicode() == kWaw || w.at(i).unicode() == kAlef) {
                if (i - start > best.size())
                    best = w.mid(start, i - start);
                start = i + 1;
            }
        }
    }
    return best;
}

bool isOptionalSign(char16_t c)
{
    return c == kSuperscriptAlef || c == kSmallWaw;
}

// Whether text holds needle where the signs of optional letters are left out of text;
// with asSkeleton, the letters of text compared as the skeleton reads them
// (skeletonLetter), so that a search form is tried for its skeleton's anchor without
// making the skeleton.
bool containsSkippingSigns(QStringView text, QStringView needle, bool asSkeleton = false)
{
    if (needle.isEmpty())
        return true;
    auto letter = [asSkeleton](char16_t c) { return asSkeleton ? skeletonLetter(c) : c; };
    const char16_t first = needle.front().unicode();
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (letter(text.at(at).unicode()) != first)
            continue;
        qsizetype i = at + 1, j = 1;
        while (j < needle.size() && i < text.size()) {
            const char16_t c = text.at(i).unicode();
            if (isOptionalSign(c)) {
                ++i;
                continue;
            }
            if (letter(c) != needle.at(j).unicode())
                break;
            ++i;
            ++j;
        }
        if (j == needle.size())
            return true;
    }
    return false;
}
} // namespace

QString quranSearchForm(const QString &text)
{
    if (classifyScript(text) != ScriptArabic)
        return text.simplified();
    return foldWords(text, [](QStringView word, QString &out) { appendWordForm(word, out); });
}

QString quranSkeleton(const QString &text)
{
    return skeletonOfForm(quranSearchForm(text));
}

QuranQuery::QuranQuery(const QString &typed)
{
    const QString form = quranSearchForm(typed);
    if (classifyScript(form) != ScriptArabic)
        return;
    const QStringList words = typedWords(form);
    m_forms = typedReadings(words);
    for (const QStringList &reading : std::as_const(m_forms))
        m_skeletons.append(skeletonWords(reading));
    // The readings differ only by a joined vocative, which ends in alef: one anchor serves all.
    if (!m_forms.isEmpty()) {
        m_formAnchor = anchorOf(m_forms.first());
        m_skeletonAnchor = anchorOf(m_skeletons.first());
    }
}

QuranQuery::Found QuranQuery::Match(QStringView searchForm) const
{
    if (m_forms.isEmpty())
        return {};
    // The anchors reject most verses before their words are looked at.
    if (containsSkippingSigns(searchForm, m_formAnchor)) {
        if (const qsizetype n = matchStarts(splitWords(searchForm), m_forms).size())
            return {1, int(n)};
    }
    if (!containsSkippingSigns(searchForm, m_skeletonAnchor, true))
        return {};
    const QString skeleton = skeletonOfForm(searchForm);
    if (const qsizetype n = matchStarts(splitWords(skeleton), m_skeletons).size())
        return {2, int(n)};
    return {};
}

int quranMatchTier(const QString &arabicVerse, const QString &typed)
{
    return QuranQuery(typed).Match(quranSearchForm(arabicVerse)).tier;
}

QList<QuranWordSpan> quranMatchedWords(const QString &arabicVerse, const QString &typed)
{
    const QuranQuery query(typed);
    QList<QuranWordSpan> out;
    if (query.IsEmpty())
        return out;
    // The verse's words with letters and their forms.
    QList<QuranWordSpan> spans;
    QStringList forms;
    for (qsizetype i = 0; i < arabicVerse.size();) {
        if (arabicVerse.at(i).isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < arabicVerse.size() && !arabicVerse.at(end).isSpace())
            ++end;
        QString form;
        appendWordForm(QStringView(arabicVerse).mid(i, end - i), form);
        if (!form.isEmpty()) {
            spans.append(QuranWordSpan{i, end - i});
            forms.append(form);
        }
        i = end;
    }
    const int tier = query.Match(forms.join(QLatin1Char(' '))).tier;
    if (tier == 0)
        return out;
    QStringList words = forms;
    if (tier == 2) {
        for (QString &w : words)
            w = skeletonOfForm(w);
    }
    const QList<QStringView> views(words.cbegin(), words.cend());
    QList<bool> marked(spans.size(), false);
    for (const QStringList &reading : tier == 1 ? query.Forms() : query.Skeletons()) {
        for (const qsizetype start : matchStarts(views, {reading})) {
            for (qsizetype k = start; k < start + reading.size() && k < marked.size(); ++k)
                marked[k] = true;
        }
    }
    for (qsizetype w = 0; w < spans.size(); ++w) {
        if (marked.at(w))
            out.append(spans.at(w));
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

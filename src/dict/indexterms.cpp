#include "indexterms.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QRegularExpression>
#include <QStringEncoder>
#include <QStringList>

#include "textscript.h"

namespace {
// As the index splits terms: letters, marks and digits of every script stay together.
const QRegularExpression &nonWordRun()
{
    static const QRegularExpression re(QStringLiteral("[^\\p{L}\\p{M}\\p{N}_]+"));
    return re;
}

const QString kArticle = QStringLiteral("\u0627\u0644");

// One syllable character: its base letter (lower case, ü as v) and its tone (0 none).
struct PinyinChar
{
    QChar base;
    int tone = 0;
};

PinyinChar pinyinChar(QChar c)
{
    PinyinChar out;
    const QString d = QString(c).normalized(QString::NormalizationForm_D);
    if (d.isEmpty())
        return out;
    QChar base = d.at(0).toLower();
    bool diaeresis = false;
    for (qsizetype i = 1; i < d.size(); ++i) {
        switch (d.at(i).unicode()) {
        case 0x0304: out.tone = 1; break;
        case 0x0301: out.tone = 2; break;
        case 0x030C: out.tone = 3; break;
        case 0x0300: out.tone = 4; break;
        case 0x0308: diaeresis = true; break;
        default: break;
        }
    }
    if (base == u'u' && diaeresis)
        base = QLatin1Char('v');
    if (base.unicode() >= u'a' && base.unicode() <= u'z')
        out.base = base;
    return out;
}

QString pinyinKey(const QString &marked, bool numbered)
{
    QString out;
    out.reserve(marked.size() + 4);
    int tone = 0;
    bool inSyllable = false;
    auto endSyllable = [&]() {
        if (inSyllable && numbered && tone > 0)
            out += QChar(char16_t(u'0' + tone));
        inSyllable = false;
        tone = 0;
    };
    for (QChar c : marked) {
        const PinyinChar p = pinyinChar(c);
        if (p.base.isNull()) {
            endSyllable();
            continue;
        }
        inSyllable = true;
        out += p.base;
        if (p.tone)
            tone = p.tone;
    }
    endSyllable();
    return out;
}

// One part of a sense: its words outside parentheses, and those inside them.
struct Clause
{
    QStringList outside;
    QStringList inside;
};

// Words without their vowel marks; a word written with shadda (علّم, "to teach") is
// another word than the bare letters suggest (علم, "science"), marked with a "*" in front.
QStringList words(const QString &text)
{
    QStringList out = text.toLower().split(nonWordRun(), Qt::SkipEmptyParts);
    for (QString &w : out) {
        const bool doubled = w.contains(QChar(0x0651));
        removeArabicDiacritics(w);
        if (doubled)
            w.prepend(QLatin1Char('*'));
    }
    return out;
}

Clause clauseOf(QStringView text)
{
    QString out, in;
    int depth = 0;
    for (QChar c : text) {
        if (c == u'(' || c == u'[') {
            ++depth;
            in += QLatin1Char(' ');
            continue;
        }
        if ((c == u')' || c == u']') && depth > 0) {
            --depth;
            in += QLatin1Char(' ');
            continue;
        }
        (depth > 0 ? in : out) += c;
    }
    return Clause{words(out), words(in)};
}

// The clauses of a sense: its parts between ";" or "," (and the Arabic ones) that stand
// outside parentheses and brackets.
QStringList clausesOf(QStringView line)
{
    QStringList out;
    QString current;
    int depth = 0;
    for (QChar c : line) {
        if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        if (depth == 0 && (c == u';' || c == u',' || c == QChar(0x061B) || c == QChar(0x060C))) {
            out.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    out.append(current);
    return out;
}

bool isLeadWord(const QString &w)
{
    return w == QLatin1String("to") || w == QLatin1String("a") || w == QLatin1String("an")
           || w == QLatin1String("the");
}
} // namespace

QString IndexSortKey(const QString &word)
{
    QString key = word;
    for (QChar &c : key) {
        switch (c.unicode()) {
        case 0x0622: // alef with madda
        case 0x0623: // alef with hamza above
        case 0x0625: // alef with hamza below
        case 0x0671: // alef wasla
            c = QChar(0x0627);
            break;
        case 0x0629: c = QChar(0x0647); break; // teh marbuta -> heh
        case 0x0649: c = QChar(0x064A); break; // alef maksura -> yeh
        default: break;
        }
    }
    return key;
}

QString PinyinToneless(const QString &marked)
{
    return pinyinKey(marked, false);
}

QString PinyinNumbered(const QString &marked)
{
    return pinyinKey(marked, true);
}

TypedPinyin TypedPinyinKey(const QString &typed)
{
    TypedPinyin out;
    QString key;
    int letters = 0;
    bool digits = false;
    for (QChar c : typed) {
        const char16_t u = c.toLower().unicode();
        if (u >= u'a' && u <= u'z') {
            key += QChar(u);
            ++letters;
        } else if (u == u'ü') {
            key += QLatin1Char('v');
            ++letters;
        } else if (u >= u'0' && u <= u'5') {
            if (letters == 0)
                return {};
            digits = true;
            if (u != u'0' && u != u'5')
                key += QChar(u);
        } else if (u != u' ' && u != u'\'') {
            return {};
        }
    }
    if (letters < 2)
        return {};
    out.key = key;
    out.numbered = digits;
    return out;
}

namespace {
const QRegularExpression &senseNumbering()
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\d+\\.\\s*"));
    return re;
}
} // namespace

void WordFrequency::AddList(const QStringList &words)
{
    QHash<QString, int> ranks;
    ranks.reserve(Size() + words.size());
    for (qsizetype i = 0; i < Size(); ++i)
        ranks.insert(WordAt(i).toString(), RankAt(i));
    int rank = 0;
    for (const QString &w : words) {
        ++rank;
        if (w.isEmpty())
            continue;
        auto it = ranks.find(w);
        if (it == ranks.end())
            ranks.insert(w, rank);
        else if (rank < *it)
            *it = rank;
    }
    SetRanks(ranks);
}

void WordFrequency::SetRanks(const QHash<QString, int> &ranks)
{
    QString text;
    QVector<qsizetype> start;
    QVector<int> rank;
    start.reserve(ranks.size() + 1);
    rank.reserve(ranks.size());
    for (auto it = ranks.cbegin(); it != ranks.cend(); ++it) {
        start.append(text.size());
        text += it.key();
        rank.append(it.value());
    }
    start.append(text.size());
    SetRanks(std::move(text), std::move(start), std::move(rank));
}

void WordFrequency::SetRanks(QString text, QVector<qsizetype> start, QVector<int> rank)
{
    const auto word = [&](qsizetype i) { return QStringView(text).mid(start.at(i), start.at(i + 1) - start.at(i)); };
    const auto before = [&](qsizetype a, qsizetype b) {
        return QtPrivate::compareStrings(word(a), word(b), Qt::CaseSensitive) < 0;
    };
    QVector<qsizetype> order(rank.size());
    std::iota(order.begin(), order.end(), 0);
    // Words given in order (as the database reads them) are taken as they are, not copied.
    if (std::is_sorted(order.cbegin(), order.cend(), before)) {
        m_text = std::move(text);
        m_start = std::move(start);
        m_rank = std::move(rank);
        return;
    }
    std::sort(order.begin(), order.end(), before);
    m_text.clear();
    m_text.reserve(text.size());
    m_start.clear();
    m_start.reserve(order.size() + 1);
    m_rank.clear();
    m_rank.reserve(order.size());
    for (const qsizetype i : std::as_const(order)) {
        m_start.append(m_text.size());
        m_text += word(i);
        m_rank.append(rank.at(i));
    }
    m_start.append(m_text.size());
}

int WordFrequency::Rank(QStringView word) const
{
    qsizetype lo = 0, hi = Size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        const int c = QtPrivate::compareStrings(WordAt(mid), word, Qt::CaseSensitive);
        if (c == 0)
            return m_rank.at(mid);
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return kUnlisted;
}

int WordFrequency::SenseRank(QStringView sense) const
{
    if (IsEmpty())
        return kUnlisted;
    // One pass over the text (it runs for every entry of a build): words as the index
    // splits them, vowel marks left out, clauses ended by ";" or "," outside parentheses.
    int best = kUnlisted;
    int depth = 0;
    int words = 0, rarest = 0, rarestLead = 0;
    QString word;
    const auto endWord = [&]() {
        if (word.isEmpty())
            return;
        // A sense's number ("2.") is no word of it.
        if (depth == 0 && !word.at(0).isDigit()) {
            ++words;
            int &r = isLeadWord(word) ? rarestLead : rarest;
            r = std::max(r, Rank(word));
        }
        word.clear();
    };
    const auto endClause = [&]() {
        endWord();
        const int r = rarest > 0 ? rarest : rarestLead;
        if (words > 0 && r > 0)
            best = std::min(best, r);
        words = rarest = rarestLead = 0;
    };
    for (QChar c : sense) {
        const char16_t u = c.unicode();
        if (u >= 0x064B && u <= 0x0652)
            continue;
        if (c.isLetterOrNumber() || c.isMark() || u == u'_') {
            word += c.toLower();
            continue;
        }
        endWord();
        if (u == u'(' || u == u'[')
            ++depth;
        else if ((u == u')' || u == u']') && depth > 0)
            --depth;
        else if (depth == 0 && (u == u';' || u == u',' || u == 0x061B || u == 0x060C || u == u'\n'))
            endClause();
    }
    endClause();
    return best;
}

bool WordFrequency::Alphabetical(QStringView text, int minSenses)
{
    // The first letter of each non-blank line, its numbering and a leading "to", "a",
    // "the" aside ("to think", "to want" are not in order by their "t").
    QChar last;
    int lines = 0, distinct = 0;
    // A list of one-word senses is short; a long gloss is no such list.
    if (text.size() > kListChars)
        return false;
    for (QStringView line : text.split(u'\n')) {
        QChar first;
        QString word;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const QChar c = i < line.size() ? line.at(i) : QChar(u' ');
            if (c.isLetter()) {
                word += c.toLower();
                continue;
            }
            if (word.isEmpty())
                continue;
            if (!isLeadWord(word)) {
                first = word.at(0);
                break;
            }
            word.clear();
        }
        if (first.isNull())
            continue;
        if (lines++ > 0 && first < last)
            return false;
        distinct += lines == 1 || first != last ? 1 : 0;
        last = first;
    }
    // Not all of one letter ("to thank; thanks; thank you" is in no order of its own).
    return lines >= std::max(minSenses, 2) && distinct > 1;
}

int WordFrequency::Bucket(int rank)
{
    if (rank >= kUnlisted || rank <= 0)
        return 14;
    int b = 0;
    while (b < 13 && (2 << b) <= rank)
        ++b;
    return b;
}

QStringList WordFrequency::SenseOrder(const QString &text, int minSenses) const
{
    QStringList lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        QString l = line.trimmed().toString();
        l.remove(senseNumbering());
        if (!l.isEmpty())
            lines.append(l);
    }
    if (lines.size() < 2 || IsEmpty() || !Alphabetical(text, minSenses))
        return lines;
    QVector<QPair<int, qsizetype>> order;
    order.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        order.append({SenseRank(lines.at(i)), i});
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    out.reserve(lines.size());
    for (const auto &o : std::as_const(order))
        out.append(lines.at(o.second));
    return out;
}

int WordFrequency::EntryRank(const QString &text) const
{
    // Lines end clauses too. The senses that give a brief stand at the start: a long
    // gloss (WordNet's, with its examples) is read no further than its first lines.
    return SenseRank(QStringView(text).left(kEntryRankChars));
}

QHash<QString, int> ReverseTermRanks(const QString &text, int headwordLength, bool secondary,
                                     const WordFrequency *frequency, int headwordRank, bool sensesAsGiven)
{
    using namespace ReverseRank;
    QHash<QString, int> ranks;
    // Within a class: the sense, how common the headword is, the headword's weight, names
    // and cross-references after ordinary entries, the clause's length; all below half a
    // class, so that a shadda word comes after every other of its class.
    const int base = WordFrequency::Bucket(headwordRank) * 280 + std::min(headwordLength, 9) * 28
                     + (secondary ? 14 : 0);
    const auto offer = [&ranks](QString term, int rank) {
        if (term.startsWith(QLatin1Char('*'))) {
            term.remove(0, 1);
            rank += kClassStep * 45 / 100;
        }
        auto it = ranks.find(term);
        if (it == ranks.end())
            ranks.insert(term, rank);
        else if (rank < *it)
            *it = rank;
        if (term.size() > 3 && term.startsWith(kArticle))
            ranks.insert(term.mid(2), std::min(rank, ranks.value(term.mid(2), rank)));
    };
    int sense = 0;
    const QStringList lines = !sensesAsGiven && frequency && !frequency->IsEmpty() && WordFrequency::Alphabetical(text)
                                  ? frequency->SenseOrder(text)
                                  : text.split(u'\n');
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const int senseRank = std::min(sense, 9) * 4200;
        ++sense;
        bool headline = sense == 1; // the first clause of the first sense
        for (const QString &part : clausesOf(line)) {
            const Clause c = clauseOf(part);
            const int n = int(c.outside.size());
            const bool led = n == 2 && isLeadWord(c.outside.first());
            const bool latin = n > 0 && std::all_of(c.outside.cbegin(), c.outside.cend(), [](const QString &w) {
                return classifyScript(w) == ScriptOther;
            });
            // "w" itself, or "to w" and the like: the last word (marks aside) is the term.
            // The two English words an entry opens with name it as well as one does
            // ("Beijing municipality" is 北京 for beijing).
            for (const QString &w : c.outside) {
                int cls = kLong;
                if (n == 1 || (led && w == c.outside.last()) || (headline && n == 2 && latin))
                    cls = kExact;
                else if (n <= 3)
                    cls = kShort;
                else if (n <= 6)
                    cls = kMedium;
                offer(w, cls * kClassStep + senseRank + base + std::min(n, 13));
            }
            headline = false;
            // An English clause of two or three words is also a term of its own: the phrase
            // typed whole ("younger brother", "take off") finds the senses equal to it.
            const qsizetype lead = n > 0 && isLeadWord(c.outside.first()) ? 1 : 0;
            if (latin && n - lead >= 2 && n - lead <= 3 && !c.outside.at(lead).startsWith(QLatin1Char('*')))
                offer(c.outside.mid(lead).join(QLatin1Char(' ')), kExact * kClassStep + senseRank + base + std::min(n, 13));
            for (const QString &w : c.inside)
                offer(w, kParenthesis * kClassStep + senseRank + base + std::min(n, 13));
        }
    }
    return ranks;
}

bool IsSecondaryEntry(const QString &phonetic, const QString &text)
{
    if (!phonetic.isEmpty() && phonetic.front().isUpper())
        return true;
    static const QRegularExpression pointer(QStringLiteral(
        "^\\s*(\\(\\w+\\) )?((old |archaic |ancient |Japanese |erroneous |euphemistic )?variant of|"
        "abbr\\. (for|of|to)|see |see also |used in |surname |also written |same as )"));
    bool any = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        any = true;
        if (!pointer.match(line).hasMatch())
            return false;
    }
    return any;
}

bool IsCommonChinese(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x4E00 || c.unicode() > 0x9FFF)
            continue;
        QStringEncoder enc("GB18030");
        if (!enc.isValid())
            return true;
        const QByteArray b = enc.encode(QString(c));
        if (b.size() != 2)
            return false;
        const auto hi = quint8(b.at(0)), lo = quint8(b.at(1));
        if (hi < 0xB0 || hi > 0xD7 || lo < 0xA1 || lo > 0xFE || (hi == 0xD7 && lo > 0xF9))
            return false;
    }
    return true;
}

namespace {
bool isHan(char32_t u)
{
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x20000 && u <= 0x3FFFF);
}
} // namespace

void ChineseCharUses::Add(const QString &headword)
{
    const QList<uint> chars = headword.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars.at(i);
        if (!isHan(c) || chars.indexOf(c) < i)
            continue;
        m_nMax = std::max(m_nMax, ++m_uses[c]);
    }
}

int ChineseCharUses::Weight(const QString &headword) const
{
    const QList<uint> chars = headword.toUcs4();
    const int length = int(chars.size());
    int rarest = -1;
    bool han = false;
    for (const char32_t c : chars) {
        // A Latin letter or digit among Han characters (K书) is as rare as can be.
        if (!isHan(c) && !QChar::isLetterOrNumber(c))
            continue;
        han = han || isHan(c);
        const int n = isHan(c) ? m_uses.value(c, 1) : 1;
        rarest = rarest < 0 ? n : std::min(rarest, n);
    }
    if (!han || m_nMax == 0)
        return std::min(length, 9);
    const int steps = int(std::lround(2.0 * std::log2(double(m_nMax) / double(rarest)))) - 4;
    return std::clamp(std::max(steps, 0) + std::max(length - 2, 0), 0, 9);
}

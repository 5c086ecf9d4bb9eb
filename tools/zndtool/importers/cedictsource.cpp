#include "cedictsource.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <numeric>

namespace {
// Rows: a e i o u ü; columns: tones 1-4. Capitals follow.
constexpr char16_t kToneMarks[2][6][4] = {
    {{u'ā', u'á', u'ǎ', u'à'}, {u'ē', u'é', u'ě', u'è'}, {u'ī', u'í', u'ǐ', u'ì'},
     {u'ō', u'ó', u'ǒ', u'ò'}, {u'ū', u'ú', u'ǔ', u'ù'}, {u'ǖ', u'ǘ', u'ǚ', u'ǜ'}},
    {{u'Ā', u'Á', u'Ǎ', u'À'}, {u'Ē', u'É', u'Ě', u'È'}, {u'Ī', u'Í', u'Ǐ', u'Ì'},
     {u'Ō', u'Ó', u'Ǒ', u'Ò'}, {u'Ū', u'Ú', u'Ǔ', u'Ù'}, {u'Ǖ', u'Ǘ', u'Ǚ', u'Ǜ'}},
};

int vowelRow(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'a': return 0;
    case u'e': return 1;
    case u'i': return 2;
    case u'o': return 3;
    case u'u': return 4;
    case u'ü': return 5;
    default: return -1;
    }
}

QString syllableWithMark(QStringView token)
{
    const QChar last = token.isEmpty() ? QChar() : token.back();
    if (token.size() < 2 || last < u'0' || last > u'5')
        return token.toString();
    const int tone = last.unicode() - u'0';
    QString s = token.chopped(1).toString();
    s.replace(QLatin1String("u:"), QStringLiteral("ü")).replace(QLatin1String("U:"), QStringLiteral("Ü"));
    s.replace(QLatin1Char('v'), QChar(u'ü'));
    for (QChar c : std::as_const(s)) {
        if (!c.isLetter() || c.unicode() > 0x2ff)
            return token.toString(); // not a pinyin syllable ("11", "Ｔ恤")
    }
    if (tone == 0 || tone == 5)
        return s;
    // The mark goes on a or e; on the o of "ou"; otherwise on the last vowel.
    qsizetype at = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const int r = vowelRow(s[i]);
        if (r == 0 || r == 1) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        const qsizetype ou = s.indexOf(QLatin1String("ou"), 0, Qt::CaseInsensitive);
        if (ou >= 0) {
            at = ou;
        } else {
            for (qsizetype i = s.size() - 1; i >= 0; --i) {
                if (vowelRow(s[i]) >= 0) {
                    at = i;
                    break;
                }
            }
        }
    }
    if (at < 0)
        return token.toString(); // "m2", "ng4": no vowel to carry the mark
    const bool upper = s[at].isUpper();
    s[at] = QChar(kToneMarks[upper ? 1 : 0][vowelRow(s[at])][tone - 1]);
    return s;
}

// Replaces "[pin1 yin1]" inside a sense with its tone-marked form.
QString markPinyinInBrackets(const QString &sense)
{
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\]]*)\\]"));
    QString out;
    qsizetype last = 0;
    auto it = bracket.globalMatch(sense);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(sense).mid(last, m.capturedStart() - last);
        out += QLatin1Char('[') + pinyinToToneMarks(m.capturedView(1)) + QLatin1Char(']');
        last = m.capturedEnd();
    }
    out += QStringView(sense).mid(last);
    return out;
}

// A name (capitalised pinyin: 书 [Shu1], the Book of History) or an entry whose senses only
// point elsewhere ("variant of", "abbr. for", "see …"): listed after the ordinary entries of
// the same length, so that 书 [shu1] "book" comes before 书 [Shu1] "abbr. for 書經".
bool isSecondaryEntry(QStringView pinyin, const QStringList &senses)
{
    if (!pinyin.isEmpty() && pinyin.front().isUpper())
        return true;
    static const QRegularExpression pointer(QStringLiteral(
        "^(\\(\\w+\\) )?((old |archaic |ancient |Japanese |erroneous |euphemistic )?variant of|abbr\\. (for|of|to)|"
        "see |see also |used in |surname |also written |same as )"));
    return !senses.isEmpty() && std::all_of(senses.cbegin(), senses.cend(), [](const QString &s) {
        return pointer.match(s).hasMatch();
    });
}
} // namespace

QString pinyinToToneMarks(QStringView numbered)
{
    QStringList parts;
    for (QStringView token : numbered.split(u' ', Qt::SkipEmptyParts))
        parts.append(syllableWithMark(token));
    return parts.join(QLatin1Char(' '));
}

bool cedictTextFromSource(const QByteArray &bytes, QString &text, QString *error)
{
    QStringDecoder dec(QStringDecoder::Utf8);
    const QString all = dec.decode(bytes);
    if (dec.hasError()) {
        if (error)
            *error = QStringLiteral("the source is not UTF-8 text");
        return false;
    }
    const qsizetype open = all.indexOf(QLatin1Char('`'));
    const bool isModule = open >= 0 && all.left(open).contains(QLatin1String("exports"));
    if (!isModule) {
        text = all;
        return true;
    }
    // Template string: resolve the escapes a generator may have used (\` \\ \$ \n \t \r).
    text.clear();
    text.reserve(all.size() - open);
    for (qsizetype i = open + 1; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == u'`')
            return true;
        if (c == u'\\' && i + 1 < all.size()) {
            const QChar n = all[++i];
            switch (n.unicode()) {
            case u'n': text += QLatin1Char('\n'); break;
            case u't': text += QLatin1Char('\t'); break;
            case u'r': break;
            case u'\n': break; // line continuation
            default: text += n; break;
            }
            continue;
        }
        text += c;
    }
    if (error)
        *error = QStringLiteral("the JavaScript string of the source is not terminated");
    text.clear();
    return false;
}

ImportResult parseCedict(QStringView text)
{
    ImportResult result;
    static const QRegularExpression shape(QStringLiteral("^(\\S+) (\\S+) \\[([^\\]]*)\\] /(.*)/$"));
    qint64 entryId = 0;
    QVector<bool> minor; // parallel to result.items: isSecondaryEntry
    for (QStringView rawLine : text.split(u'\n')) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QRegularExpressionMatch m = shape.match(line);
        if (!m.hasMatch()) {
            ++result.skipped;
            continue;
        }
        QStringList senses;
        QStringList classifiers;
        for (QStringView sense : m.capturedView(4).split(u'/')) {
            sense = sense.trimmed();
            if (sense.isEmpty())
                continue;
            QString marked = escapeHtmlText(markPinyinInBrackets(sense.toString()));
            if (sense.startsWith(QLatin1String("CL:")))
                classifiers.append(marked);
            else
                senses.append(marked);
        }
        if (senses.isEmpty() && classifiers.isEmpty()) {
            ++result.skipped;
            continue;
        }
        minor.append(isSecondaryEntry(m.capturedView(3), senses));
        DictItem item;
        item.word = m.captured(2);
        if (m.capturedView(1) != m.capturedView(2))
            item.synonym = m.captured(1);
        item.phonetic = pinyinToToneMarks(m.capturedView(3));
        item.desc = senses.join(kLineBreak);
        item.comment = classifiers.join(QLatin1String("; "));
        result.items.append(std::move(item));
    }
    // Shorter headwords first: an English word of the senses lists its Chinese entries in
    // file order, and "book" should show 书 before the hundreds of words built on it. Among
    // the same length, names and pointers to other entries come last.
    QVector<qsizetype> order(result.items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const qsizetype la = result.items[a].word.size(), lb = result.items[b].word.size();
        return la != lb ? la < lb : minor[a] < minor[b];
    });
    QVector<DictItem> sorted;
    sorted.reserve(order.size());
    for (qsizetype i : std::as_const(order)) {
        sorted.append(std::move(result.items[i]));
        sorted.last().id = ++entryId;
    }
    result.items = std::move(sorted);
    return result;
}

#include "gloss.h"

#include <memory>

#include <QHash>
#include <QRegularExpression>

#include "arabicforms.h"
#include "dictarray.h"
#include "textscript.h"

using namespace Qt::StringLiterals;

namespace {
bool isHan(QChar c)
{
    return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0x3400 && c.unicode() <= 0x4DBF);
}

bool isWordPart(QChar c)
{
    return !isHan(c) && (c.isLetterOrNumber() || c.isMark());
}

// The form the index is asked for: Arabic without vowel marks, other text lower-cased.
QString lookupForm(const QString &word)
{
    QString w = word;
    if (classifyScript(w) == ScriptArabic)
        return removeArabicDiacritics(w);
    return w.toLower();
}

void glossWord(const QString &word, const GlossLookup &lookup, QVector<GlossItem> &out)
{
    GlossItem item{word, QString(), QString()};
    const QString form = lookupForm(word);
    if (const auto g = lookup(form)) {
        item.form = form;
        item.gloss = *g;
    } else if (classifyScript(form) == ScriptArabic) {
        const QStringList stems = arabicPrefixStems(form);
        for (const QString &stem : stems) {
            if (const auto s = lookup(stem)) {
                item.form = stem;
                item.gloss = *s;
                break;
            }
        }
    }
    out.append(item);
}

void glossChinese(const QString &run, const GlossLookup &lookup, QVector<GlossItem> &out)
{
    qsizetype i = 0;
    while (i < run.size()) {
        bool matched = false;
        for (qsizetype len = qMin<qsizetype>(kGlossMaxChineseWord, run.size() - i); len >= 1; --len) {
            const QString piece = run.mid(i, len);
            if (const auto g = lookup(piece)) {
                out.append(GlossItem{piece, piece, *g});
                i += len;
                matched = true;
                break;
            }
        }
        if (!matched) {
            out.append(GlossItem{run.mid(i, 1), QString(), QString()});
            ++i;
        }
    }
}
} // namespace

QVector<GlossItem> GlossText(const QString &text, const GlossLookup &lookup)
{
    QVector<GlossItem> out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        qsizetype j = i;
        if (isHan(c)) {
            while (j < text.size() && isHan(text.at(j)))
                ++j;
            glossChinese(text.mid(i, j - i), lookup, out);
        } else if (isWordPart(c) && !c.isMark()) {
            while (j < text.size() && isWordPart(text.at(j)))
                ++j;
            glossWord(text.mid(i, j - i), lookup, out);
        } else {
            j = i + 1;
        }
        i = j;
    }
    return out;
}

QString FormatGloss(const QVector<GlossItem> &items)
{
    QStringList lines;
    for (const GlossItem &it : items) {
        if (!it.Found())
            lines << it.word + u": ?"_s;
        else if (it.form != lookupForm(it.word))
            lines << u"%1 (%2): %3"_s.arg(it.word, it.form, it.gloss);
        else
            lines << it.word + u": "_s + it.gloss;
    }
    return lines.join(u'\n');
}

bool GlossHasAnyWord(const QVector<GlossItem> &items)
{
    return std::any_of(items.cbegin(), items.cend(), [](const GlossItem &it) { return it.Found(); });
}

QString FirstGlossLine(const QString &description)
{
    static const QRegularExpression tags(u"<[^>]*>"_s);
    static const QRegularExpression lineBreaks(u"<br\\s*/?>"_s, QRegularExpression::CaseInsensitiveOption);
    QString d = description;
    d.replace(lineBreaks, u"\n"_s);
    d.remove(tags);
    const QStringList lines = d.split(u'\n');
    for (const QString &line : lines) {
        const QString s = line.simplified();
        if (!s.isEmpty())
            return s;
    }
    return QString();
}

GlossLookup DictionaryGlossLookup(DictArray *dicts)
{
    auto cache = std::make_shared<QHash<QString, std::optional<QString>>>();
    return [dicts, cache](const QString &word) -> std::optional<QString> {
        const auto it = cache->constFind(word);
        if (it != cache->constEnd())
            return *it;
        std::optional<QString> result;
        // The index keeps each word's brief explanation, the first description the
        // rebuild met: one indexed read per word, no data file opened.
        QString w = word.simplified().toLower();
        removeArabicDiacritics(w);
        QString brief;
        if (dicts->Index() && dicts->Index()->LookupExact(w, &brief) > 0)
            result = FirstGlossLine(brief);
        cache->insert(word, result);
        return result;
    };
}

QString DictionaryGloss(DictArray *dicts, const QString &text)
{
    const QVector<GlossItem> items = GlossText(text, DictionaryGlossLookup(dicts));
    return GlossHasAnyWord(items) ? FormatGloss(items) : QString();
}

#include "wordnetsource.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <numeric>

bool loadWordNetDir(const QString &dir, QVector<WordNetFile> &files, QString *error)
{
    files.clear();
    const struct { const char *pos; const char *ext; } parts[] = {
        {"noun", "noun"}, {"verb", "verb"}, {"adj", "adj"}, {"adv", "adv"}};
    for (const auto &p : parts) {
        WordNetFile f;
        f.pos = QString::fromLatin1(p.pos);
        if (!readSourceFile(dir + QStringLiteral("/data.") + QString::fromLatin1(p.ext), f.data, error))
            return false;
        const QString index = dir + QStringLiteral("/index.") + QString::fromLatin1(p.ext);
        if (QFileInfo::exists(index) && !readSourceFile(index, f.index, error))
            return false;
        files.append(std::move(f));
    }
    return true;
}

namespace {
struct Synset
{
    QStringList lemmas; // display forms
    QString gloss;
    QStringList examples;
};

QString displayLemma(QStringView raw)
{
    QString s = raw.toString();
    // Syntactic markers of adjectives: "galore(ip)", "ready_to_hand(p)", "outback(a)".
    for (const char *marker : {"(ip)", "(a)", "(p)"}) {
        if (s.endsWith(QLatin1String(marker))) {
            s.chop(qsizetype(qstrlen(marker)));
            break;
        }
    }
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    return s;
}

// The gloss "definition; \"example\"; \"example\"" split into its parts. An example runs
// to its closing quote (it may hold ';'); text after the quote (an attribution) stays with it.
void splitGloss(QStringView gloss, QString &definition, QStringList &examples)
{
    QStringList defs;
    qsizetype i = 0;
    const qsizetype n = gloss.size();
    while (i < n) {
        while (i < n && gloss[i].isSpace())
            ++i;
        if (i >= n)
            break;
        qsizetype semi;
        if (gloss[i] == u'"') {
            const qsizetype close = gloss.indexOf(u'"', i + 1);
            const qsizetype textEnd = close < 0 ? n : close;
            semi = close < 0 ? n : gloss.indexOf(u';', close);
            if (semi < 0)
                semi = n;
            QString ex = gloss.mid(i + 1, textEnd - i - 1).toString();
            if (close >= 0)
                ex += gloss.mid(close + 1, semi - close - 1);
            ex = ex.trimmed();
            if (!ex.isEmpty())
                examples.append(ex);
        } else {
            semi = gloss.indexOf(u';', i);
            if (semi < 0)
                semi = n;
            const QStringView part = gloss.mid(i, semi - i).trimmed();
            if (!part.isEmpty())
                defs.append(part.toString());
        }
        i = semi + 1;
    }
    definition = defs.join(QLatin1String("; "));
}

// One data line; false when it is not of the synset shape.
bool parseDataLine(QStringView line, qint64 &offset, Synset &synset)
{
    const qsizetype bar = line.indexOf(u" | ");
    const QStringView head = bar >= 0 ? line.left(bar) : line;
    const QList<QStringView> t = head.split(u' ', Qt::SkipEmptyParts);
    if (t.size() < 6)
        return false;
    bool ok = false;
    offset = t[0].toLongLong(&ok);
    if (!ok || t[0].size() != 8)
        return false;
    if (t[2].size() != 1 || !QStringView(u"nvasr").contains(t[2][0]))
        return false;
    // The words (two fields each) and the pointer count must follow: a count beyond the
    // fields is damage, checked without computing 4 + 2 * count for huge counts.
    const qsizetype wordCount = t[3].toInt(&ok, 16);
    if (!ok || wordCount <= 0 || wordCount > (t.size() - 5) / 2)
        return false;
    for (qsizetype i = 0; i < wordCount; ++i) {
        const QString lemma = displayLemma(t[4 + 2 * i]);
        if (lemma.isEmpty())
            return false;
        synset.lemmas.append(lemma);
    }
    (void)t[4 + 2 * wordCount].toInt(&ok); // pointer count
    if (!ok)
        return false;
    if (bar >= 0)
        splitGloss(line.mid(bar + 3).trimmed(), synset.gloss, synset.examples);
    return true;
}

// Synonyms shown above the senses, in sense order: those of the first senses are enough
// ("book" would otherwise list Koran, Bible, ledger, playscript… before its meaning).
constexpr qsizetype kMaxSynonyms = 6;

struct LemmaEntry
{
    QString word;            // display form of the first sense
    QVector<qint64> offsets; // synsets in sense order
};

QList<QStringView> lines(const QString &text)
{
    return QStringView(text).split(u'\n');
}
} // namespace

ImportResult parseWordNet(const QVector<WordNetFile> &files)
{
    ImportResult result;
    QStringList sortKeys; // parallel to result.items: folded lemma, TAB, part-of-speech number
    int posNumber = 0;
    for (const WordNetFile &file : files) {
        const QString posKey = QLatin1Char('\t') + QString::number(posNumber++);
        QHash<qint64, Synset> synsets;
        QVector<qint64> fileOrder;
        const QString data = QString::fromUtf8(file.data);
        for (QStringView line : lines(data)) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.trimmed().isEmpty() || line.startsWith(u' '))
                continue; // the licence header
            qint64 offset = 0;
            Synset s;
            // WordNet is ASCII: a line that is not valid UTF-8 (decoded with U+FFFD) is
            // damaged, skipped and counted rather than imported with replacement marks.
            if (line.contains(QChar::ReplacementCharacter) || !parseDataLine(line, offset, s)) {
                ++result.skipped;
                continue;
            }
            fileOrder.append(offset);
            synsets.insert(offset, std::move(s));
        }

        // Lemmas of this part of speech, keyed by their folded form, in first-seen order.
        QHash<QString, qsizetype> slot;
        QVector<LemmaEntry> lemmas;
        auto add = [&](const QString &lemma, const QString &folded, qint64 offset) {
            auto it = slot.constFind(folded);
            if (it == slot.cend()) {
                it = slot.insert(folded, lemmas.size());
                lemmas.append({lemma, {}});
            }
            LemmaEntry &e = lemmas[*it];
            if (!e.offsets.contains(offset))
                e.offsets.append(offset);
        };
        // Sense order from the index where there is one; whatever is left in file order.
        const QString index = QString::fromUtf8(file.index);
        for (QStringView line : lines(index)) {
            if (line.startsWith(u' '))
                continue;
            const QList<QStringView> t = line.trimmed().split(u' ', Qt::SkipEmptyParts);
            if (t.size() < 4)
                continue;
            bool ok = false;
            const int count = t[2].toInt(&ok);
            if (!ok || count <= 0 || count > t.size() - 4)
                continue;
            const QString folded = displayLemma(t[0]).toLower();
            for (qsizetype i = t.size() - count; i < t.size(); ++i) {
                const auto s = synsets.constFind(t[i].toLongLong());
                if (s == synsets.cend())
                    continue;
                for (const QString &lemma : s->lemmas) {
                    if (lemma.compare(folded, Qt::CaseInsensitive) == 0)
                        add(lemma, folded, s.key());
                }
            }
        }
        for (qint64 offset : std::as_const(fileOrder)) {
            for (const QString &lemma : synsets.value(offset).lemmas)
                add(lemma, lemma.toLower(), offset);
        }

        for (const LemmaEntry &e : std::as_const(lemmas)) {
            DictItem item;
            item.word = e.word;
            item.kind = file.pos;
            QStringList glosses, examples, synonyms;
            for (qint64 offset : e.offsets) {
                const Synset &s = *synsets.constFind(offset);
                glosses.append(escapeHtmlText(s.gloss));
                examples.append(QString());
                for (const QString &ex : s.examples)
                    examples.last() += kLineBreak.toString() + QLatin1String("<span class=example>\"")
                                       + escapeHtmlText(ex) + QLatin1String("\"</span>");
                for (const QString &lemma : s.lemmas) {
                    if (synonyms.size() < kMaxSynonyms && lemma.compare(e.word, Qt::CaseInsensitive) != 0 &&
                        !synonyms.contains(lemma))
                        synonyms.append(lemma);
                }
            }
            if (glosses.size() > 1) {
                for (int i = 0; i < glosses.size(); ++i)
                    glosses[i] = QString::number(i + 1) + QLatin1String(". ") + glosses[i];
            }
            // Each sense's examples stand under it, in the explanation.
            for (int i = 0; i < glosses.size(); ++i)
                glosses[i] += examples.at(i);
            item.desc = glosses.join(kLineBreak);
            item.synonym = escapeHtmlText(synonyms.join(QLatin1String(", ")));
            sortKeys.append(e.word.toLower() + posKey);
            result.items.append(std::move(item));
        }
    }
    // Entries in lemma order, then part of speech.
    QVector<qsizetype> order(result.items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return sortKeys[a] < sortKeys[b]; });
    QVector<DictItem> sorted;
    sorted.reserve(order.size());
    for (qsizetype i : std::as_const(order)) {
        sorted.append(std::move(result.items[i]));
        sorted.last().id = sorted.size();
    }
    result.items = std::move(sorted);
    return result;
}

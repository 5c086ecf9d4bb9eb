// Quran search over the whole text: median time of one Search per kind of word (every
// verse found read and decoded), and of what the tab does for one (the verses found, the
// first page's texts and HTML).
// The text is the quran-json package when ZNDDICT_QURAN_JSON names its dist folder, or
// the fetched sources hold it (ZND_SOURCES, else ~/.cache/zindar-dict/sources), otherwise
// a synthetic text of the same size and verse lengths.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>

#include <algorithm>
#include <cstdio>
#include <random>

#include "bench.h"
#include "dbschema.h"
#include "quranhtml.h"
#include "quranimport.h"
#include "quranindexsql.h"

namespace {
// Verses per chapter, 6,236 in all.
constexpr int kVerseCounts[114] = {
    7, 286, 200, 176, 120, 165, 206, 75, 129, 109, 123, 111, 43, 52, 99, 128, 111, 110, 98, 135, 112, 78, 118,
    64, 77, 227, 93, 88, 69, 60, 34, 30, 73, 54, 45, 83, 182, 88, 75, 85, 54, 53, 89, 59, 37, 35, 38, 29, 18,
    45, 60, 49, 62, 55, 78, 96, 29, 22, 24, 13, 14, 11, 11, 18, 12, 12, 30, 52, 52, 44, 28, 28, 20, 56, 40, 31,
    50, 40, 46, 42, 29, 19, 36, 25, 22, 17, 19, 26, 30, 20, 15, 21, 11, 8, 8, 19, 5, 8, 8, 11, 11, 8, 3, 9, 5,
    4, 7, 3, 6, 3, 5, 4, 5, 6};

// Words joined up to a length drawn around the mean (the real text: Arabic 112, Chinese
// 39, English 136 characters a verse on average). Most words are made up from the
// script's letters; now and then one of the common words comes in.
QString sentence(std::mt19937 &rng, const QStringList &common, double commonShare, const QString &letters,
                 const QString &marks, int wordLength, double mean, const QString &joiner)
{
    std::exponential_distribution<double> length(1.0 / mean);
    std::uniform_real_distribution<double> share(0, 1);
    std::uniform_int_distribution<qsizetype> pickCommon(0, common.size() - 1);
    std::uniform_int_distribution<qsizetype> pickLetter(0, letters.size() - 1);
    std::uniform_int_distribution<qsizetype> pickMark(0, qMax<qsizetype>(0, marks.size() - 1));
    std::uniform_int_distribution<int> letterCount(qMax(1, wordLength - 2), wordLength + 2);
    const qsizetype target = qBound(qsizetype(8), qsizetype(length(rng)), qsizetype(1200));
    QString out;
    while (out.size() < target) {
        if (!out.isEmpty())
            out += joiner;
        if (share(rng) < commonShare) {
            out += common.at(pickCommon(rng));
            continue;
        }
        for (int n = letterCount(rng); n > 0; --n) {
            out += letters.at(pickLetter(rng));
            if (!marks.isEmpty())
                out += marks.at(pickMark(rng));
        }
    }
    return out;
}

QList<QuranTextRow> syntheticText()
{
    const QStringList ar = QStringLiteral("ٱللَّهِ ٱلۡكِتَٰبِ ٱلرَّحۡمَٰنِ إِنَّ ٱلَّذِينَ ٱلۡأَرۡضِ").split(QLatin1Char(' '));
    const QStringList cn = QStringLiteral("安拉 经典 真主 使者").split(QLatin1Char(' '));
    const QStringList en = QStringLiteral("Allah Lord Scripture the and of").split(QLatin1Char(' '));
    const QString arLetters = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهويىةءأإ");
    const QString arMarks = QStringLiteral("َُِّْٰۡ");
    QString cnLetters;
    for (char16_t c = 0x4e00; c < 0x4e00 + 3000; c += 3)
        cnLetters += QChar(c);
    const QString enLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    std::mt19937 rng(6236);
    QList<QuranTextRow> rows;
    for (int c = 1; c <= 114; ++c) {
        for (int s = 1; s <= kVerseCounts[c - 1]; ++s) {
            QuranTextRow r;
            r.chapter = c;
            r.section = s;
            r.ar = sentence(rng, ar, 0.04, arLetters, arMarks, 4, 112, QStringLiteral(" "));
            r.cnMj = sentence(rng, cn, 0.08, cnLetters, QString(), 2, 39, QString());
            r.en = sentence(rng, en, 0.03, enLetters, QString(), 5, 136, QStringLiteral(" "));
            rows.append(r);
        }
    }
    return rows;
}

void benchQuranSearch(const BenchContext &ctx)
{
    QList<QuranTextRow> rows;
    QString error;
    QString package = qEnvironmentVariable("ZNDDICT_QURAN_JSON");
    if (package.isEmpty()) {
        const QString sources = qEnvironmentVariableIsEmpty("ZND_SOURCES")
            ? QDir::homePath() + QStringLiteral("/.cache/zindar-dict/sources")
            : qEnvironmentVariable("ZND_SOURCES");
        if (QFileInfo::exists(sources + QStringLiteral("/quran-json/quran.json")))
            package = sources + QStringLiteral("/quran-json");
    }
    if (!package.isEmpty() && ReadQuranPackage(package, rows, error) != 0) {
        std::fprintf(stderr, "quran: %s\n", error.toUtf8().constData());
        return;
    }
    const bool real = !rows.isEmpty();
    if (!real)
        rows = syntheticText();

    CQuranIndexSql index(ctx.workDir);
    if (index.Open() != 0 || EnsureDatabaseSchema(QSqlDatabase::database()) != 0
        || ReplaceQuranText(QSqlDatabase::database(), rows, QuranPackageVersionNames(), error) != 0) {
        std::fprintf(stderr, "quran: cannot build the table: %s\n", error.toUtf8().constData());
        return;
    }
    report(real ? QStringLiteral("QuranVerses (package)") : QStringLiteral("QuranVerses (synthetic)"),
           double(rows.size()), QStringLiteral("verses"));

    struct Probe { const char *name; QString text; };
    const Probe probes[] = {
        {"QuranSearch Arabic كتاب", QStringLiteral("كتاب")},
        {"QuranSearch Arabic vowelled كِتَابٌ", QStringLiteral("كِتَابٌ")},
        {"QuranSearch Arabic common الله", QStringLiteral("الله")},
        {"QuranSearch Arabic superscript alef الرحمن", QStringLiteral("الرحمن")},
        {"QuranSearch Arabic second tier آمنوا", QStringLiteral("آمنوا")},
        {"QuranSearch Arabic two words يا أيها الذين", QStringLiteral("يا أيها الذين")},
        {"QuranSearch Arabic nowhere كمبيوتر", QStringLiteral("كمبيوتر")},
        {"QuranSearch Chinese 安拉", QStringLiteral("安拉")},
        {"QuranSearch Chinese 经典", QStringLiteral("经典")},
        {"QuranSearch English Lord", QStringLiteral("Lord")},
        {"QuranSearch English Scripture", QStringLiteral("Scripture")},
        {"QuranSearch English lord, case ignored", QStringLiteral("lord")},
        {"QuranSearch English nowhere computer", QStringLiteral("computer")},
    };
    QList<double> all;
    for (const Probe &p : probes) {
        QList<double> samples;
        int found = 0;
        for (int run = 0; run < 21; ++run) {
            QString text = p.text;
            QVector<QuranVerse> verses;
            QStringList names;
            QElapsedTimer t;
            t.start();
            found = index.Search(text, verses, names);
            samples.append(double(t.nsecsElapsed()) / 1e6);
        }
        const double m = median(samples);
        all.append(m);
        report(QString::fromUtf8(p.name) + QStringLiteral(" (%1 verses)").arg(qMax(found, 0)), m, QStringLiteral("ms"));
    }
    report(QStringLiteral("QuranSearch worst median"), *std::max_element(all.begin(), all.end()), QStringLiteral("ms"));

    // What the tab does for a search: the verses found, the texts and the HTML of the
    // first page only.
    QList<double> pageAll;
    for (const Probe &p : probes) {
        QList<double> samples;
        int found = 0;
        for (int run = 0; run < 21; ++run) {
            QString text = p.text;
            QList<QuranVerseRef> refs;
            QVector<QuranVerse> verses;
            QStringList names;
            QElapsedTimer t;
            t.start();
            found = index.FindVerses(text, refs);
            index.GetVerses(refs.mid(0, kQuranVersesPerPage), verses, names);
            QuranPageOptions options;
            options.withHeadings = options.copyLinks = options.transliteration = true;
            options.highlight = p.text;
            options.found = qMax(found, 0);
            const QString html = RenderQuranVerses(verses, names, options);
            samples.append(double(t.nsecsElapsed()) / 1e6);
            Q_UNUSED(html);
        }
        const double m = median(samples);
        pageAll.append(m);
        report(QString::fromUtf8(p.name).replace(QStringLiteral("QuranSearch"), QStringLiteral("QuranSearchPage"))
                   + QStringLiteral(" (%1 verses)").arg(qMax(found, 0)),
               m, QStringLiteral("ms"));
    }
    report(QStringLiteral("QuranSearchPage worst median"), *std::max_element(pageAll.begin(), pageAll.end()),
           QStringLiteral("ms"));

    QList<double> verseSamples;
    std::mt19937 rng(114);
    for (int run = 0; run < 200; ++run) {
        const QuranTextRow &r = rows.at(std::uniform_int_distribution<qsizetype>(0, rows.size() - 1)(rng));
        QVector<QuranVerse> verses;
        QStringList names;
        QElapsedTimer t;
        t.start();
        index.GetVerse(quint16(r.chapter), quint16(r.section), verses, names);
        verseSamples.append(double(t.nsecsElapsed()) / 1e6);
    }
    report(QStringLiteral("QuranGetVerse median"), median(verseSamples), QStringLiteral("ms"));
}

ZndBenchRegistrar reg{"quran", benchQuranSearch};
} // namespace

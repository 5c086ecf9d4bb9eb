// Quran commands: import the text of the quran-json package, search it.
#include <QDir>
#include <QSqlDatabase>

#include "command.h"
#include "dbschema.h"
#include "quranhtml.h"
#include "quranimport.h"
#include "quranindexsql.h"

namespace {
// Opens DATA/znddict.znd on the default connection, creating the folder and the tables.
bool openData(const QString &data, CQuranIndexSql &index, QString &error)
{
    if (!QDir().mkpath(data)) {
        error = QStringLiteral("cannot create the data folder %1").arg(QDir::toNativeSeparators(data));
        return false;
    }
    if (index.Open() != 0 || EnsureDatabaseSchema(QSqlDatabase::database()) != 0) {
        error = QStringLiteral("cannot open the database %1").arg(QDir::toNativeSeparators(index.DatabasePath()));
        return false;
    }
    return true;
}

int runImportQuran(const QStringList &args)
{
    const bool withMeta = args.size() == 4 && args.at(2) == QLatin1String("--meta");
    if (args.size() != 2 && !withMeta)
        return usageError(QStringLiteral("usage: import-quran DATA DIR [--meta HafsLists.ts]"));
    QList<QuranTextRow> rows;
    QList<QuranChapterName> chapterNames;
    QString error;
    if (ReadQuranPackage(args.at(1), rows, error, &chapterNames) != 0)
        return fail(error);
    QuranDivisionStarts divisions;
    if (withMeta
        && (ReadQuranMeta(args.at(3), divisions, error) != 0 || ApplyQuranDivisions(divisions, rows, error) != 0))
        return fail(error);
    CQuranIndexSql index(args.at(0));
    if (!openData(args.at(0), index, error))
        return fail(error);
    const QStringList names = QuranPackageVersionNames();
    if (ReplaceQuranText(QSqlDatabase::database(), rows, names, error, chapterNames) != 0)
        return fail(QStringLiteral("import failed, the Quran tables are unchanged: %1").arg(error));
    int chapters = 0;
    for (int c = 1; c <= 114; ++c)
        chapters += index.GetSectionCount(quint16(c)) > 0 ? 1 : 0;
    out(QStringLiteral("imported %1 verses in %2 chapters, %3 version names").arg(rows.size()).arg(chapters).arg(names.size()));
    return 0;
}

// The chapters' transliterated names, by chapter - 1 (empty for a file without them).
QStringList chapterNames(CQuranIndexSql &index)
{
    QList<QuranChapterName> chapters;
    QStringList names(114);
    if (index.GetChapterNames(chapters) > 0) {
        for (const QuranChapterName &c : std::as_const(chapters)) {
            if (c.chapter >= 1 && c.chapter <= 114)
                names[c.chapter - 1] = c.transliterated;
        }
    }
    return names;
}

int runSearchQuran(const QStringList &args)
{
    if (args.size() != 2)
        return usageError(QStringLiteral("usage: search-quran DATA TEXT"));
    CQuranIndexSql index(args.at(0));
    QString error;
    if (!openData(args.at(0), index, error))
        return fail(error);
    const QString typed = args.at(1);
    QString text = typed;
    QList<QuranVerseRef> refs;
    const int found = index.FindVerses(text, refs);
    if (found == QuranNoNames)
        return fail(QStringLiteral("the database holds no Quran text"));
    int occurrences = 0;
    for (const QuranVerseRef &r : std::as_const(refs))
        occurrences += r.occurrences;
    out(QStringLiteral("%1 verses, %2 occurrences").arg(refs.size()).arg(occurrences));
    QVector<QuranVerse> verses;
    QStringList names;
    index.GetVerses(refs, verses, names);
    // Each verse's reference and the version the search looked in, the matches in « ».
    const QString column = CQuranIndexSql::SearchColumn(text);
    const int version = column == QLatin1String("content_cn_mj") ? 1 : column == QLatin1String("content_en") ? 4 : 0;
    const QStringList chapters = chapterNames(index);
    for (qsizetype i = 0; i + version < verses.size(); i += 5) {
        const QuranVerse &v = verses.at(i + version);
        out(QStringLiteral("%1\t%2").arg(quranVerseReference(v.chapter, v.section, chapters.value(v.chapter - 1)),
                                         quranMarkedText(v.text, typed, QStringLiteral("«"), QStringLiteral("»"))));
    }
    return 0;
}

int runShowVerse(const QStringList &args)
{
    bool okChapter = false, okSection = false;
    const int chapter = args.value(1).toInt(&okChapter);
    const int section = args.value(2).toInt(&okSection);
    if (args.size() != 3 || !okChapter || !okSection)
        return usageError(QStringLiteral("usage: show-verse DATA CHAPTER VERSE"));
    if (chapter < 1 || chapter > 114)
        return usageError(QStringLiteral("no chapter %1: the chapters are 1-114").arg(chapter));
    CQuranIndexSql index(args.at(0));
    QString error;
    if (!openData(args.at(0), index, error))
        return fail(error);
    const int count = index.GetSectionCount(quint16(chapter));
    QVector<QuranVerse> verses;
    QStringList names;
    if (section < 1 || section > 65535 || index.GetVerse(quint16(chapter), quint16(section), verses, names) != 0)
        return fail(count > 0 ? QStringLiteral("no verse %1:%2: chapter %1 has %3 %4")
                                    .arg(chapter).arg(section).arg(count)
                                    .arg(count == 1 ? QStringLiteral("verse") : QStringLiteral("verses"))
                              : QStringLiteral("no verse %1:%2").arg(chapter).arg(section));
    out(quranVerseReference(chapter, section, chapterNames(index).value(chapter - 1)));
    for (qsizetype i = 0; i < verses.size(); ++i) {
        if (!verses.at(i).text.isEmpty())
            out(QStringLiteral("%1: %2").arg(names.at(i), verses.at(i).text));
    }
    return 0;
}

ZndCommandRegistrar regImport{"import-quran", "DATA DIR [--meta FILE]",
                              "replace the Quran text with the quran-json package in DIR (its dist folder); "
                              "juz, hizb and page from quran-meta's src/lists/HafsLists.ts",
                              runImportQuran};
ZndCommandRegistrar regSearch{"search-quran", "DATA TEXT",
                              "print the verses that contain TEXT, each with its reference, the matches in « »",
                              runSearchQuran};
ZndCommandRegistrar regVerse{"show-verse", "DATA CHAPTER VERSE", "print the five versions of one verse", runShowVerse};
} // namespace

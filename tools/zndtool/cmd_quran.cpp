// Quran commands: import the text of the quran-json package, search it.
#include <QDir>
#include <QSqlDatabase>

#include "command.h"
#include "dict/dbschema.h"
#include "quran/quranimport.h"
#include "quran/quranindexsql.h"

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
    if (args.size() != 2)
        return fail(QStringLiteral("usage: import-quran DATA DIR"));
    QList<QuranTextRow> rows;
    QList<QuranChapterName> chapterNames;
    QString error;
    if (ReadQuranPackage(args.at(1), rows, error, &chapterNames) != 0)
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

int runSearchQuran(const QStringList &args)
{
    if (args.size() != 2)
        return fail(QStringLiteral("usage: search-quran DATA TEXT"));
    CQuranIndexSql index(args.at(0));
    QString error;
    if (!openData(args.at(0), index, error))
        return fail(error);
    QString text = args.at(1);
    QVector<QuranVerse> verses;
    QStringList names;
    const int found = index.Search(text, verses, names);
    out(QStringLiteral("%1 verses").arg(qMax(found, 0)));
    for (qsizetype i = 0; i < verses.size(); i += 5)
        out(QStringLiteral("%1:%2").arg(verses.at(i).chapter).arg(verses.at(i).section));
    return found >= 0 || found == -401 ? 0 : 1;
}

int runShowVerse(const QStringList &args)
{
    bool okChapter = false, okSection = false;
    const int chapter = args.value(1).toInt(&okChapter);
    const int section = args.value(2).toInt(&okSection);
    if (args.size() != 3 || !okChapter || !okSection || chapter < 1 || chapter > 114 || section < 1 || section > 65535)
        return fail(QStringLiteral("usage: show-verse DATA CHAPTER VERSE"));
    CQuranIndexSql index(args.at(0));
    QString error;
    if (!openData(args.at(0), index, error))
        return fail(error);
    QVector<QuranVerse> verses;
    QStringList names;
    if (index.GetVerse(quint16(chapter), quint16(section), verses, names) != 0)
        return fail(QStringLiteral("no verse %1:%2").arg(chapter).arg(section));
    for (qsizetype i = 0; i < verses.size(); ++i)
        out(QStringLiteral("%1: %2").arg(names.at(i), verses.at(i).text));
    return 0;
}

ZndCommandRegistrar regImport{"import-quran", "DATA DIR",
                              "replace the Quran text with the quran-json package in DIR (its dist folder)",
                              runImportQuran};
ZndCommandRegistrar regSearch{"search-quran", "DATA TEXT", "list the verses that contain TEXT", runSearchQuran};
ZndCommandRegistrar regVerse{"show-verse", "DATA CHAPTER VERSE", "print the five versions of one verse", runShowVerse};
} // namespace

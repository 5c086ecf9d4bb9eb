#pragma once
// Filling the Quran tables: the text of the npm package quran-json (3.1.2), and the
// writer shared by the importer, the tests and the benchmark.
//
// The package's dist/ folder holds, among others:
//   quran.json     [{"id":1, "verses":[{"id":1,"text":"<Uthmani Arabic>"}, ...]}, ...]
//   quran_zh.json  the same chapters, each verse with "translation" (Ma Jian, revised)
//   quran_en.json  the same, "translation" (Saheeh International)
//   quran_transliteration.json  the same, "transliteration" (Latin letters); optional
//   quran_id.json  the same, "translation" (Indonesian, QuranEnc); optional, as is every
//                  further translation of QuranFurtherTranslations
// Every chapter also carries "name" (Arabic) and "transliteration" (Al-Fatihah).

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "dbindexbase.h"

// One verse in clear text, all five versions.
struct QuranTextRow
{
    int chapter = 0;
    int section = 0;
    QString ar;
    QString cnMj;
    QString cnTdz;
    QString cnMzg;
    QString en;
    QString translit; // the transliteration, shown under the Arabic
    // The further translations (QuranFurtherTranslations) the text has, by code.
    QHash<QString, QString> further;
    // The divisions of the Madani print the verse stands in (0: not known).
    int juz = 0;         // 1..30
    int hizbQuarter = 0; // 1..240; hizb (hizbQuarter - 1) / 4 + 1
    int page = 0;        // 1..604
};

// Where each division of the Madani print (Hafs) begins: the number of its first verse
// counted through the whole text from 1 (1:1 is 1, 2:1 is 8).
struct QuranDivisionStarts
{
    QList<int> juz;         // 30
    QList<int> hizbQuarter; // 240
    QList<int> page;        // 604
};

// Reads the lists of the npm package quran-meta (its src/lists/HafsLists.ts, MIT):
//   export const JuzList: AyahId[] = [ 0, 1, 149, ..., 6237 ] as const
// and HizbQuarterList, PageList the same: a leading 0, the first verse of each division
// and the end, 6237. 0, or -401 with a one-line reason in error: a file that cannot be
// read, a list missing, of the wrong length or not rising.
int ReadQuranMeta(const QString &file, QuranDivisionStarts &starts, QString &error);
// Gives each of rows (the whole text in Quran order, 6236 verses) its divisions. 0, or
// -401 when the rows are not the whole text.
int ApplyQuranDivisions(const QuranDivisionStarts &starts, QList<QuranTextRow> &rows, QString &error);


// Display names of the five versions, in column order, for the package's text (the two
// Chinese versions without a free source are named too, and stay empty).
QStringList QuranPackageVersionNames();

// Reads dir (the package's dist folder, or the package folder holding dist/) into rows,
// ordered by chapter and verse. 0, or -401 with a one-line reason in error: a missing or
// malformed file, a verse that the translation files do not all have, an empty Arabic
// verse, a chapter or verse number out of range or repeated. Without
// quran_transliteration.json the verses have no transliteration, and without the file of
// a further translation they do not have that one; a malformed one, or one that lacks a
// verse, is an error as for the translations. chapters, when given, gets
// the chapters' names in chapter order.
int ReadQuranPackage(const QString &dir, QList<QuranTextRow> &rows, QString &error,
                     QList<QuranChapterName> *chapters = nullptr);

// Replaces the contents of quran, quran_names and quran_chapters with rows, names and
// chapters, in one transaction; content_arnos gets the search form of the Arabic and
// content_arskel its spelling skeleton, juz, hizb (the quarter) and page the verse's
// divisions (NULL when not known), content_<code> each further translation ('' when the
// rows lack it). A file of an older layout first gets the columns content_arskel,
// content_translit, juz, hizb, page and content_<code> and the table quran_chapters. Nothing changes
// when a statement fails. 0, or -401 with the reason in error.
int ReplaceQuranText(QSqlDatabase db, const QList<QuranTextRow> &rows, const QStringList &names, QString &error,
                     const QList<QuranChapterName> &chapters = {});

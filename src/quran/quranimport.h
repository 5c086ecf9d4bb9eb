#pragma once
// Filling the Quran tables: the text of the npm package quran-json (3.1.2), and the
// writer shared by the importer, the tests and the benchmark.
//
// The package's dist/ folder holds, among others:
//   quran.json     [{"id":1, "verses":[{"id":1,"text":"<Uthmani Arabic>"}, ...]}, ...]
//   quran_zh.json  the same chapters, each verse with "translation" (Ma Jian, revised)
//   quran_en.json  the same, "translation" (Saheeh International)
//   quran_transliteration.json  the same, "transliteration" (Latin letters); optional
// Every chapter also carries "name" (Arabic) and "transliteration" (Al-Fatihah).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "quran/dbindexbase.h"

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
};


// Display names of the five versions, in column order, for the package's text (the two
// Chinese versions without a free source are named too, and stay empty).
QStringList QuranPackageVersionNames();

// Reads dir (the package's dist folder, or the package folder holding dist/) into rows,
// ordered by chapter and verse. 0, or -401 with a one-line reason in error: a missing or
// malformed file, a verse that the translation files do not all have, an empty Arabic
// verse, a chapter or verse number out of range or repeated. Without
// quran_transliteration.json the verses have no transliteration; a malformed one, or one
// that lacks a verse, is an error as for the translations. chapters, when given, gets
// the chapters' names in chapter order.
int ReadQuranPackage(const QString &dir, QList<QuranTextRow> &rows, QString &error,
                     QList<QuranChapterName> *chapters = nullptr);

// Replaces the contents of quran, quran_names and quran_chapters with rows, names and
// chapters, in one transaction; content_arnos gets the search form of the Arabic and
// content_arskel its spelling skeleton. A file of an older layout first gets the columns
// content_arskel and content_translit and the table quran_chapters. Nothing changes
// when a statement fails. 0, or -401 with the reason in error.
int ReplaceQuranText(QSqlDatabase db, const QList<QuranTextRow> &rows, const QStringList &names, QString &error,
                     const QList<QuranChapterName> &chapters = {});

#pragma once
// Stroke order of Chinese characters (the hanzi-writer-data package: one
// "<character>.json" per character, {"strokes": [SVG path, ...], "medians": [[[x, y], ...], ...]}
// in a 1024-unit box whose y axis points up), kept in the table "strokes" of the
// database, compressed, one row per character.
//
//   ReadStrokePackage(dir, rows, &skipped, &error);   // the fetched folder
//   ReplaceStrokeData(QSqlDatabase::database(), rows);
//   QByteArray json = StrokeDataOf(u"书");             // {"strokes":[...],"medians":[...]}

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

// Checks one character's data and returns it minified with only the two arrays the
// page draws; "" when it is not stroke data: not an object, no strokes, a stroke that
// is not a path of the commands M L Q C Z and numbers, medians that do not pair up
// with the strokes or are not points.
[[nodiscard]] QByteArray CleanStrokeJson(const QByteArray &json, QString *error = nullptr);
// Reads every "<character>.json" of `dir` (one character, or a surrogate pair, before
// ".json"); a file that is not stroke data is skipped and counted. DictCode::Ok, or
// DictCode::OpenFailed when the folder has no stroke data at all.
int ReadStrokePackage(const QString &dir, QHash<QString, QByteArray> &rows, int *skipped, QString *error);
// Replaces the table's rows with `rows` in one transaction. DictCode::Ok or
// DictCode::WriteFailed (the table as before).
int ReplaceStrokeData(QSqlDatabase db, const QHash<QString, QByteArray> &rows);
// The same in two steps, so that the compression (most of the time) can run on another
// thread than the database's: the rows as stored, then those written.
[[nodiscard]] QHash<QString, QByteArray> CompressStrokeRows(const QHash<QString, QByteArray> &rows);
int WriteCompressedStrokeRows(QSqlDatabase db, const QHash<QString, QByteArray> &compressed);
// The stored data of one character, "" when none (or no table).
[[nodiscard]] QByteArray StrokeDataOf(const QString &character, QSqlDatabase db = QSqlDatabase::database());

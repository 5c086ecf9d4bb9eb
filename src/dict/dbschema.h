#pragma once
// The schema of "znddict.znd": every table and index the program keeps in it, made here,
// and its version in PRAGMA user_version. Each numbered step brings a file of the
// version before it up to its own:
//   1  dictmgr, ar_filter, dcwz (with dcwz_dcsy_index), notebook, myword, quran (with
//      quran_position_index), quran_names
//   2  quran.content_arskel and content_translit, quran_chapters, dictfile_pending
//   3  dcwz.rk (ranked reverse matches)
//   4  dcfreq (word-frequency lists), quran.juz, hizb and page, strokes, syncstate
// A file of version 0 was written before the version was kept (or is new and empty): it is
// recognised by what it holds, each step adding only the tables and columns it lacks. A
// file of a version above kSchemaVersion comes from a newer program: it is opened
// read-only (OpenDatabaseFile) and never changed here.
// The tables of the word index itself (dcsy0, dcpy, dcrd, dcuse, dcinfo, dcdicts) are
// written anew by every rebuild: ClearWordIndexTables and CreateWordIndexIndexes.

#include <QSqlDatabase>

class QSqlError;
class QSqlQuery;

// The version this program writes.
inline constexpr int kSchemaVersion = 5;

// Whether db can be used: 0; DictCode::DatabaseBusy another process holds it locked;
// DictCode::DatabaseBroken the file is damaged or not a database; DictCode::OpenFailed
// it is not open. Reads only.
int DatabaseStatus(QSqlDatabase db = QSqlDatabase::database());
// The code of a failed statement's error: DatabaseBusy, DatabaseBroken, or OpenFailed
// for any other.
int DatabaseErrorCode(const QSqlError &error);

// The file's PRAGMA user_version (0 for a file written before versions were kept), or
// -1 when it cannot be read.
[[nodiscard]] int DatabaseSchemaVersion(QSqlDatabase db);
// Brings db up to kSchemaVersion, step by step, in one transaction. 0 also when nothing
// was to do: the file is current, newer, or cannot be written; the code of
// DatabaseStatus when db cannot be used (nothing is then written); -401 when a step
// fails (the file then keeps its version and layout).
int EnsureDatabaseSchema(QSqlDatabase db = QSqlDatabase::database());
// Whether the table of db has the column (false also when there is no such table).
[[nodiscard]] bool TableHasColumn(const QSqlDatabase &db, const char *table, const char *column);

// For a rebuild, on its transaction: the tables of the word index dropped and made anew,
// empty, and dcwz emptied without its indexes, so that the rows go in fast; then, once
// the rows are in, their indexes. False when a statement fails (q says why).
bool ClearWordIndexTables(QSqlQuery &q);
bool CreateWordIndexIndexes(QSqlQuery &q);
// The temporary tables of a build on q's connection ("zndpos", "zndbrief": positions and
// briefs not kept in memory), made anew empty; and dropped.
bool CreateBuildTables(QSqlQuery &q);
void DropBuildTables(QSqlQuery &q);

// The write-ahead log ("znddict.znd-wal") for a writer that others go on reading
// beside: the pages of its unfinished transaction go to the log, where no reader looks,
// rather than over the file they read, so its memory stays bounded by its page cache
// without locking the readers out. Set on the file, for every connection to it, until
// it is switched back (the database is kept so). The connection then syncs the disk
// only at checkpoints (synchronous=NORMAL), as the log allows without risk to the file.
// True when the file is now in that mode; false when it cannot be switched (read-only,
// or another connection is inside a transaction), nothing changed.
bool UseWriteAheadLog(QSqlDatabase db);

#pragma once
// The tables of "znddict.znd". A new, empty installation gets them all; a file that
// already has a table keeps it exactly as it is.

#include <QSqlDatabase>

class QSqlError;

// Whether db can be used: 0; -413 (DictCode::DatabaseBusy) another process holds it
// locked; -414 (DictCode::DatabaseBroken) the file is damaged or not a database; -401
// it is not open. Reads only.
int DatabaseStatus(QSqlDatabase db = QSqlDatabase::database());
// The code of a failed statement's error: -413, -414, or -401 for any other.
int DatabaseErrorCode(const QSqlError &error);

// Creates every missing table (dictmgr, ar_filter, dcwz with its dcsy index, notebook,
// myword, quran, quran_names, quran_chapters, dictfile_pending) on db, in one
// transaction. 0; the code of DatabaseStatus when db cannot be used (nothing is then
// written); -401 when a statement fails (nothing is then left half-created).
int EnsureDatabaseSchema(QSqlDatabase db = QSqlDatabase::database());

// The write-ahead log ("znddict.znd-wal") for a writer that others go on reading
// beside: the pages of its unfinished transaction go to the log, where no reader looks,
// rather than over the file they read, so its memory stays bounded by its page cache
// without locking the readers out. Set on the file, for every connection to it, until
// it is switched back (the database is kept so). The connection then syncs the disk
// only at checkpoints (synchronous=NORMAL), as the log allows without risk to the file.
// True when the file is now in that mode; false when it cannot be switched (read-only,
// or another connection is inside a transaction), nothing changed.
bool UseWriteAheadLog(QSqlDatabase db);

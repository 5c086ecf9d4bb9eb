#pragma once
// How a connection to "znddict.znd" is opened and how long it waits for another program.
//
// The file is kept in write-ahead log mode: a reader never waits for a writer, and a
// writer waits only for another writer. A write transaction (SqlTransaction) gives up
// when the other writer has not finished within SqlWriteWaitMs(), in all, changing nothing;
// a read outside a transaction waits the connection's own wait (short in the window).
// A folder that cannot be written is opened read-only. A non-empty database that is
// not ours (PRAGMA application_id) is refused and left as it is.

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// Our mark in the database header ("ZNDD").
inline constexpr int kDatabaseApplicationId = 0x5A4E4444;

// How long a statement outside a write transaction waits for a lock: the window's reads
// say "busy" at once rather than freeze; a command-line tool may wait as a writer.
enum class LockWait { Short, Write };
// For the connections opened from now on in this process (Short by default).
void SetDefaultLockWait(LockWait wait);

struct DatabaseOpen
{
    int status = 0;        // 0, or the DictCode why the file cannot be used
    bool readOnly = false; // the folder or the file cannot be written
};

// Registers `file` on the connection `connection` (replacing an earlier registration)
// and opens it: read-write in write-ahead log mode, marked as ours (an unmarked file of
// ours is marked), or read-only where it cannot be written or when a newer program wrote
// it (PRAGMA user_version above kSchemaVersion). A database that belongs to
// another program gives DictCode::ForeignDatabase and is not changed.
DatabaseOpen OpenDatabaseFile(const QString &file, const QString &connection);

// Whether the open database is ours: 0 when marked so, or unmarked but empty or holding
// our dictionary list (then marked when `mark`); DictCode::ForeignDatabase otherwise.
int CheckDatabaseOwner(const QSqlDatabase &db, bool mark);

// The database file a connection was opened on, as a clean path (also for a read-only
// one opened by URI).
[[nodiscard]] QString DatabaseFileOf(const QSqlDatabase &db);

// The code of a failed write's error: DictCode::DatabaseBusy, ReadOnly, DiskFull,
// DatabaseBroken, else WriteFailed.
[[nodiscard]] int WriteErrorCode(const QSqlError &error);
// The same for the last failed statement on db's connection (any kind of statement).
[[nodiscard]] int LastWriteErrorCode(const QSqlDatabase &db);

// SQLite's check of the whole file: `full` runs integrity_check (every index against its
// table, seconds on a large file), else quick_check (about half a second for 270 MB).
// 0 when the file is sound; DictCode::DatabaseBroken with SQLite's findings in
// `problems` (at most 20 lines); the status of DatabaseStatus when it cannot be read.
int CheckDatabase(const QSqlDatabase &db, bool full, QStringList *problems = nullptr);

// A damaged database made anew beside it for a full rebuild of the index: every table
// but the index's (which the rebuild writes again) is copied into a new file, which then
// takes the file's place; the damaged file is kept as "znddict.znd.damaged". No
// connection may be open on the file. 0; DictCode::DatabaseBroken when a table that is
// not the index's cannot be read whole (the file is then left as it is, nothing changed);
// another code when the new file cannot be written.
int RenewDamagedDatabase(const QString &dataDir);

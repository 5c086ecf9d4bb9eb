#include "dbaccess.h"
#include "logging.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include "dbschema.h"
#include "dictcode.h"
#include "sqlitestatement.h"
#include "sqltransaction.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kShortWaitMs = 100;
std::atomic<LockWait> g_defaultWait{LockWait::Short};

// Handed to SQLite as the busy handler's argument: the wait outside a transaction.
const int kShortWait = kShortWaitMs;

// When the lock this thread waits for was first found held.
thread_local Clock::time_point t_waitStart;

// SQLite calls this while a lock it needs is held elsewhere; `tries` counts the calls for
// the same lock. Returning 0 makes the statement fail with SQLITE_BUSY.
int waitForLock(void *arg, int tries)
{
    const Clock::time_point now = Clock::now();
    if (tries == 0)
        t_waitStart = now;
    const Clock::time_point limit = t_sqlWriteDeadline
        ? *t_sqlWriteDeadline
        : t_waitStart + std::chrono::milliseconds(*static_cast<const int *>(arg));
    if (now >= limit)
        return 0;
    const auto step = std::min<Clock::duration>(std::chrono::milliseconds(tries < 10 ? 2 : 20), limit - now);
    std::this_thread::sleep_for(step);
    return 1;
}

void installWait(const QSqlDatabase &db)
{
    if (sqlite3 *handle = sqliteConnection(db)) {
        static const int writeWait = SqlWriteWaitMs();
        const int *wait = g_defaultWait.load() == LockWait::Write ? &writeWait : &kShortWait;
        sqlite3_busy_handler(handle, waitForLock, const_cast<int *>(wait));
    }
}

// The first value a statement answers, or an invalid one.
QVariant firstValue(const QSqlDatabase &db, const QString &sql, QSqlError *error = nullptr)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql) || !q.next()) {
        if (error)
            *error = q.lastError();
        return QVariant();
    }
    return q.value(0);
}

// Asked of the system, not read from the permission bits: root may write through them,
// nobody through a read-only mount.
bool canWrite(const QString &file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const QByteArray path = QFile::encodeName(file);
    return ::access(folder.constData(), W_OK) == 0 && (!QFileInfo::exists(file) || ::access(path.constData(), W_OK) == 0);
}
} // namespace

int CheckDatabaseOwner(const QSqlDatabase &db, bool writable)
{
    const int id = firstValue(db, QStringLiteral("PRAGMA application_id")).toInt();
    if (id == kDatabaseApplicationId)
        return DictCode::Ok;
    if (id != 0)
        return DictCode::ForeignDatabase;
    const int tables = firstValue(db, QStringLiteral("select count(*) from sqlite_master where type='table' "
                                                     "and name not like 'sqlite_%'"))
                           .toInt();
    const bool ours = tables == 0
        || firstValue(db, QStringLiteral("select count(*) from sqlite_master where type='table' and name='dictmgr'"))
                   .toInt()
               == 1;
    if (!ours)
        return DictCode::ForeignDatabase;
    if (writable)
        QSqlQuery(db).exec(QStringLiteral("PRAGMA application_id=%1").arg(kDatabaseApplicationId));
    return DictCode::Ok;
}

void SetDefaultLockWait(LockWait wait)
{
    g_defaultWait = wait;
}

QString DatabaseFileOf(const QSqlDatabase &db)
{
    const QString name = db.databaseName();
    if (name.startsWith(QLatin1String("file:")))
        return QDir::cleanPath(QUrl(name).toLocalFile());
    return QDir::cleanPath(name);
}

namespace {
// Opens the registered db on `file` for reading only, into result.
void openReadOnly(QSqlDatabase &db, const QString &file, DatabaseOpen &result)
{
    // A file in write-ahead log mode is read where it cannot be written only beside its
    // shared-memory file. Without that file, nobody can have the database open for
    // writing (a writer keeps it), nor open it here: the file is unchanging. Unchanged
    // without a log left by a writer that stopped; with one, its changes are committed
    // and must be read: SQLite then keeps the log's index in the connection's own memory
    // (exclusive locking mode, which needs no shared memory), without file locks, which
    // a read-only file cannot take for that mode.
    const QString wal = file + QStringLiteral("-wal");
    const bool logLeft = QFileInfo(wal).size() > 0;
    const QString uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QStringList names{uri + QStringLiteral("?mode=ro"),
                            logLeft ? uri + QStringLiteral("?mode=ro&vfs=unix-none") : uri + QStringLiteral("?immutable=1")};
    // One registration, opened under each name in turn.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    for (qsizetype i = 0; i < names.size(); ++i) {
        db.setDatabaseName(names.at(i));
        if (!db.open()) {
            result.status = DictCode::OpenFailed;
            continue;
        }
        installWait(db);
        // Before the first read, which would look for the shared memory.
        if (i == 1 && logLeft)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        result.status = DatabaseStatus(db);
        if (result.status == DictCode::Ok)
            result.status = CheckDatabaseOwner(db, false);
        if (result.status != DictCode::OpenFailed)
            return;
        db.close();
    }
    // The log's changes are neither lost nor read as missing: the user is told what to do.
    if (logLeft && result.status == DictCode::OpenFailed)
        result.status = DictCode::UnmergedLog;
}
} // namespace

DatabaseOpen OpenDatabaseFile(const QString &file, const QString &connection)
{
    DatabaseOpen result;
    if (canWrite(file)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (!db.open()) {
            result.status = WriteErrorCode(db.lastError()) == DictCode::DiskFull ? DictCode::DiskFull
                                                                                 : DictCode::OpenFailed;
            return result;
        }
        installWait(db);
        result.status = DatabaseStatus(db);
        // A newer program's file is read and never changed here (not even marked).
        if (result.status == DictCode::Ok && DatabaseSchemaVersion(db) > kSchemaVersion) {
            qCDebug(lcDict) << "the database is of a newer version, opened read-only:" << file;
            db.close();
            result.readOnly = true;
            openReadOnly(db, file, result);
            return result;
        }
        if (result.status == DictCode::Ok)
            result.status = CheckDatabaseOwner(db, true);
        // Readers and the writer then never wait for each other. When another program
        // holds the file the switch waits for nobody and is made by a later open.
        if (result.status == DictCode::Ok && !UseWriteAheadLog(db))
            qCDebug(lcDict) << "the database stays in its journal mode for now:" << file;
        return result;
    }
    result.readOnly = true;
    if (!QFileInfo::exists(file)) {
        // Registered all the same, closed: no earlier registration answers for it.
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection).setDatabaseName(file);
        result.status = DictCode::OpenFailed;
        return result;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    openReadOnly(db, file, result);
    return result;
}

namespace {
int writeCodeOf(int native)
{
    switch (native & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DictCode::DatabaseBusy;
    case SQLITE_READONLY: return DictCode::ReadOnly;
    case SQLITE_FULL: return DictCode::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return DictCode::DatabaseBroken;
    default: return DictCode::WriteFailed;
    }
}
} // namespace

int WriteErrorCode(const QSqlError &error)
{
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    return ok ? writeCodeOf(native) : DictCode::WriteFailed;
}

int LastWriteErrorCode(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteConnection(db);
    return handle ? writeCodeOf(sqlite3_errcode(handle)) : DictCode::WriteFailed;
}

int CheckDatabase(const QSqlDatabase &db, bool full, QStringList *problems)
{
    if (const int status = DatabaseStatus(db); status != DictCode::Ok)
        return status;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(full ? QStringLiteral("PRAGMA integrity_check(20)") : QStringLiteral("PRAGMA quick_check(20)"))) {
        if (problems)
            problems->append(q.lastError().databaseText());
        const int code = WriteErrorCode(q.lastError());
        return code == DictCode::WriteFailed ? DictCode::DatabaseBroken : code;
    }
    QStringList found;
    while (q.next()) {
        // One finding a line, without the heading of the schema ("*** in database main ***").
        for (const QString &line : q.value(0).toString().split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QLatin1String("*** ")))
                found.append(line);
        }
    }
    if (q.lastError().isValid())
        found.append(q.lastError().databaseText());
    if (found == QStringList{QStringLiteral("ok")})
        return DictCode::Ok;
    if (problems)
        *problems = found;
    return DictCode::DatabaseBroken;
}

int RenewDamagedDatabase(const QString &dataDir)
{
    const QDir dir(dataDir);
    const QString file = dir.absoluteFilePath(QStringLiteral("znddict.znd"));
    const QString fresh = file + QStringLiteral(".renewed");
    const QString kept = file + QStringLiteral(".damaged");
    // The index's tables: the rebuild writes them all again. The new file has no schema
    // version: the next open brings it up and so makes dcwz anew (EnsureDatabaseSchema).
    static const QStringList indexTables{QStringLiteral("dcsy0"), QStringLiteral("dcwz"),  QStringLiteral("dcpy"),
                                         QStringLiteral("dcrd"),  QStringLiteral("dcuse"), QStringLiteral("dcinfo"),
                                         QStringLiteral("dcdicts")};
    QFile::remove(fresh);
    const QString conn = QStringLiteral("znd_renew");
    int rc = DictCode::Ok;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(fresh);
        if (!db.open()) {
            rc = DictCode::WriteFailed;
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            QStringList schema;
            QStringList tables;
            const bool attached = q.prepare(QStringLiteral("ATTACH DATABASE ? AS damaged"));
            q.addBindValue(file);
            if (!attached || !q.exec()
                || !q.exec(QStringLiteral("select type,name,tbl_name,sql from damaged.sqlite_master "
                                          "where sql is not null and name not like 'sqlite_%' order by type='index'"))) {
                rc = DictCode::DatabaseBroken;
            } else {
                while (q.next()) {
                    if (indexTables.contains(q.value(2).toString()))
                        continue;
                    schema.append(q.value(3).toString());
                    if (q.value(0).toString() == QLatin1String("table"))
                        tables.append(q.value(1).toString());
                }
                if (q.lastError().isValid())
                    rc = DictCode::DatabaseBroken;
                q.finish();
            }
            if (rc == DictCode::Ok && !q.exec(QStringLiteral("BEGIN")))
                rc = LastWriteErrorCode(db);
            for (const QString &sql : std::as_const(schema)) {
                if (rc == DictCode::Ok && !q.exec(sql))
                    rc = LastWriteErrorCode(db);
            }
            for (const QString &t : std::as_const(tables)) {
                const QString quoted = u'"' + QString(t).replace(u'"', QLatin1String("\"\"")) + u'"';
                if (rc == DictCode::Ok
                    && !q.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM damaged.%1").arg(quoted))) {
                    const int code = LastWriteErrorCode(db);
                    rc = code == DictCode::WriteFailed ? DictCode::DatabaseBroken : code;
                    qCDebug(lcDict) << "cannot copy the table" << t << q.lastError().text();
                }
            }
            if (rc == DictCode::Ok
                && (!q.exec(QStringLiteral("PRAGMA application_id=%1").arg(kDatabaseApplicationId))
                    || !q.exec(QStringLiteral("COMMIT"))))
                rc = LastWriteErrorCode(db);
            q.finish();
            q.exec(QStringLiteral("ROLLBACK"));
            q.exec(QStringLiteral("DETACH DATABASE damaged"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (rc != DictCode::Ok) {
        QFile::remove(fresh);
        return rc;
    }
    QFile::remove(kept);
    if (!QFile::rename(file, kept)) {
        QFile::remove(fresh);
        return DictCode::WriteFailed;
    }
    // Its log goes with it (what the copy read from it is in the new file).
    QFile::remove(kept + QStringLiteral("-wal"));
    QFile::rename(file + QStringLiteral("-wal"), kept + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    if (!QFile::rename(fresh, file)) {
        QFile::rename(kept, file);
        return DictCode::WriteFailed;
    }
    return DictCode::Ok;
}

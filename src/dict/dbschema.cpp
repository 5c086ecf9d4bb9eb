#include "dict/dbschema.h"
#include "app/logging.h"

#include <QSqlError>
#include <QSqlQuery>

#include "dict/dictcode.h"
#include "words/sqltransaction.h"

namespace {
struct TableDef
{
    const char *name;
    const char *create;
    const char *after; // extra statement when the table is new, or nullptr
};

// wz holds an unsigned 64-bit decimal: kept as text so no value turns into a REAL.
const TableDef kTables[] = {
    {"dictmgr", "CREATE TABLE dictmgr (id INTEGER, type INTEGER, name VARCHAR, file VARCHAR, "
                "status INTEGER, orders INTEGER)", nullptr},
    {"ar_filter", "CREATE TABLE ar_filter (arword VARCHAR)", nullptr},
    {"dcwz", "CREATE TABLE dcwz (dcsy INTEGER, cd INTEGER, wz TEXT)",
     "CREATE INDEX dcwz_dcsy_index ON dcwz (dcsy)"},
    {"notebook", "CREATE TABLE notebook (id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER, "
                 "word VARCHAR, desc VARCHAR, idxid INTEGER DEFAULT 0)", nullptr},
    {"myword", "CREATE TABLE myword (id INTEGER PRIMARY KEY AUTOINCREMENT, word VARCHAR, "
               "description VARCHAR, phonetic VARCHAR, comment VARCHAR, example VARCHAR)", nullptr},
    {"quran", "CREATE TABLE quran (chapter INTEGER, section INTEGER, content_ar VARCHAR, "
              "content_arnos VARCHAR, content_cn_mj VARCHAR, content_cn_tdz VARCHAR, "
              "content_cn_mzg VARCHAR, content_en VARCHAR, content_arskel VARCHAR, content_translit VARCHAR)",
     "CREATE INDEX quran_position_index ON quran (chapter, section)"},
    {"quran_names", "CREATE TABLE quran_names (name VARCHAR)", nullptr},
    {"quran_chapters", "CREATE TABLE quran_chapters (chapter INTEGER PRIMARY KEY, name VARCHAR, "
                       "name_translit VARCHAR)", nullptr},
    // Data files an install is writing or replacing (see datafilejournal.h).
    {"dictfile_pending", "CREATE TABLE dictfile_pending (file VARCHAR, pid INTEGER)", nullptr},
};
} // namespace

int DatabaseErrorCode(const QSqlError &error)
{
    // The SQLite driver gives SQLite's own result code; its low byte is the primary code.
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return DictCode::OpenFailed;
    switch (native) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return DictCode::DatabaseBusy;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return DictCode::DatabaseBroken;
    default:
        return DictCode::OpenFailed;
    }
}

int DatabaseStatus(QSqlDatabase db)
{
    if (!db.isOpen())
        return DictCode::OpenFailed;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Reads the schema page: fails on a file that is not a database, or one locked by a writer.
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master")) || !q.next())
        return DatabaseErrorCode(q.lastError());
    return DictCode::Ok;
}

int EnsureDatabaseSchema(QSqlDatabase db)
{
    if (const int status = DatabaseStatus(db); status != DictCode::Ok)
        return status;
    const QStringList existing = db.tables();
    bool missing = false;
    for (const TableDef &t : kTables)
        missing = missing || !existing.contains(QString::fromLatin1(t.name));
    if (!missing)
        return DictCode::Ok;
    SqlTransaction tx(db);
    if (!tx.isActive())
        return DictCode::OpenFailed;
    QSqlQuery q(db);
    for (const TableDef &t : kTables) {
        if (existing.contains(QString::fromLatin1(t.name)))
            continue;
        if (!q.exec(QString::fromLatin1(t.create)) || (t.after && !q.exec(QString::fromLatin1(t.after)))) {
            qCDebug(lcDict) << "create table failed:" << t.name << q.lastError().text();
            return DictCode::OpenFailed; // the guard rolls back
        }
    }
    return tx.commit() ? DictCode::Ok : DictCode::OpenFailed;
}

namespace {
// The value a pragma answers (lower case), empty when it fails.
QString pragmaValue(QSqlQuery &q, const QString &pragma)
{
    q.setForwardOnly(true);
    if (!q.exec(pragma) || !q.next())
        return QString();
    const QString value = q.value(0).toString().toLower();
    q.finish();
    return value;
}
} // namespace

bool UseWriteAheadLog(QSqlDatabase db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    if (pragmaValue(q, QStringLiteral("PRAGMA journal_mode=WAL")) != QLatin1String("wal"))
        return false;
    // A checkpoint copies the log into the file; the log is then cut back to this size
    // rather than keeping the size of the largest transaction.
    q.exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(16 << 20));
    // A commit then goes to the log without waiting for the disk (a history row written
    // while the user types waited up to 30 ms for it); the log is synced at each
    // checkpoint and when the last connection closes. A crash of the program loses
    // nothing, a power cut at most the last commits, never the file's consistency.
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return true;
}

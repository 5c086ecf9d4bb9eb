#include "dbschema.h"
#include "logging.h"

#include <sqlite3.h>

#include <iterator>

#include <QSqlError>
#include <QSqlQuery>

#include "dictcode.h"
#include "sqlitestatement.h"
#include "sqltransaction.h"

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

namespace {
// One step of the schema on the open transaction: each adds only what the file lacks, so
// that a file written before versions were kept (user_version 0) comes up step by step
// whatever earlier layout it has.
class SchemaStep
{
public:
    explicit SchemaStep(QSqlDatabase db)
        : m_db(db)
        , m_q(db)
    {
    }
    // The table, when missing, with `after` (an index) made with it.
    bool Table(const char *name, const char *create, const char *after = nullptr)
    {
        if (HasTable(name))
            return true;
        return Run(QString::fromLatin1(create)) && (!after || Run(QString::fromLatin1(after)));
    }
    // The column, when the table lacks it.
    bool Column(const char *table, const char *column, const char *type)
    {
        if (TableHasColumn(m_db, table, column))
            return true;
        return Run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                       .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)));
    }

private:
    bool HasTable(const char *name)
    {
        m_q.prepare(QStringLiteral("select 1 from sqlite_master where type='table' and name=?"));
        m_q.addBindValue(QLatin1String(name));
        const bool found = m_q.exec() && m_q.next();
        m_q.finish();
        return found;
    }
    bool Run(const QString &sql)
    {
        if (m_q.exec(sql))
            return true;
        qCDebug(lcDict) << "schema step failed:" << sql << m_q.lastError().text();
        return false;
    }

    QSqlDatabase m_db;
    QSqlQuery m_q;
};

// 1: the first layout. wz holds an unsigned 64-bit decimal: kept as text so that no value
// turns into a REAL.
bool toVersion1(SchemaStep &s)
{
    return s.Table("dictmgr", "CREATE TABLE dictmgr (id INTEGER, type INTEGER, name VARCHAR, file VARCHAR, "
                              "status INTEGER, orders INTEGER)")
           && s.Table("ar_filter", "CREATE TABLE ar_filter (arword VARCHAR)")
           && s.Table("dcwz", "CREATE TABLE dcwz (dcsy INTEGER, cd INTEGER, wz TEXT)",
                      "CREATE INDEX dcwz_dcsy_index ON dcwz (dcsy)")
           && s.Table("notebook", "CREATE TABLE notebook (id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER, "
                                  "word VARCHAR, desc VARCHAR, idxid INTEGER DEFAULT 0)")
           && s.Table("myword", "CREATE TABLE myword (id INTEGER PRIMARY KEY AUTOINCREMENT, word VARCHAR, "
                                "description VARCHAR, phonetic VARCHAR, comment VARCHAR, example VARCHAR)")
           && s.Table("quran", "CREATE TABLE quran (chapter INTEGER, section INTEGER, content_ar VARCHAR, "
                               "content_arnos VARCHAR, content_cn_mj VARCHAR, content_cn_tdz VARCHAR, "
                               "content_cn_mzg VARCHAR, content_en VARCHAR)",
                      "CREATE INDEX quran_position_index ON quran (chapter, section)")
           && s.Table("quran_names", "CREATE TABLE quran_names (name VARCHAR)");
}

// 2: the Quran's spelling skeleton, transliteration and chapter names; the data files an
// install is writing or replacing (see datafilejournal.h).
bool toVersion2(SchemaStep &s)
{
    return s.Column("quran", "content_arskel", "VARCHAR") && s.Column("quran", "content_translit", "VARCHAR")
           && s.Table("quran_chapters", "CREATE TABLE quran_chapters (chapter INTEGER PRIMARY KEY, name VARCHAR, "
                                        "name_translit VARCHAR)")
           && s.Table("dictfile_pending", "CREATE TABLE dictfile_pending (file VARCHAR, pid INTEGER)");
}

// 3: ranked reverse matches: rk, 0 for an entry's own word. An index written before
// reads as before: every position a direct one.
bool toVersion3(SchemaStep &s)
{
    return s.Column("dcwz", "rk", "INTEGER NOT NULL DEFAULT 0");
}

// 4: the word-frequency lists, the Quran's juz, hizb (quarter) and page of the Madani
// print, the stroke order of Chinese characters and the state of each synchronisation.
bool toVersion4(SchemaStep &s)
{
    return s.Table("dcfreq", "CREATE TABLE dcfreq (w VARCHAR PRIMARY KEY, n INTEGER)")
           && s.Column("quran", "juz", "INTEGER") && s.Column("quran", "hizb", "INTEGER")
           && s.Column("quran", "page", "INTEGER")
           && s.Table("strokes", "CREATE TABLE strokes (ch VARCHAR PRIMARY KEY, data BLOB)")
           && s.Table("syncstate", "CREATE TABLE syncstate (list text not null, service text not null, "
                                   "device text not null, synced text not null, base text not null, "
                                   "primary key (list, service, device))");
}

// 5: the rows each list held here when uploads went out whose answers have not come.
bool toVersion5(SchemaStep &s)
{
    return s.Table("syncsent", "CREATE TABLE syncsent (list text not null, service text not null, "
                               "device text not null, rows text not null, primary key (list, service, device))");
}

// Step n brings a file of version n - 1 to version n.
bool (*const kSteps[])(SchemaStep &) = {toVersion1, toVersion2, toVersion3, toVersion4, toVersion5};
static_assert(std::size(kSteps) == kSchemaVersion);

bool isReadOnly(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteConnection(db);
    return handle && sqlite3_db_readonly(handle, "main") == 1;
}
} // namespace

bool TableHasColumn(const QSqlDatabase &db, const char *table, const char *column)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table))))
        return false;
    while (q.next()) {
        if (q.value(1).toString() == QLatin1String(column))
            return true;
    }
    return false;
}

int DatabaseSchemaVersion(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

int EnsureDatabaseSchema(QSqlDatabase db)
{
    if (const int status = DatabaseStatus(db); status != DictCode::Ok)
        return status;
    const int version = DatabaseSchemaVersion(db);
    if (version < 0)
        return DictCode::OpenFailed;
    // A newer file is opened read-only and left as it is; so is any file that cannot be written.
    if (version >= kSchemaVersion || isReadOnly(db))
        return DictCode::Ok;
    SqlTransaction tx(db);
    if (!tx.isActive())
        return DictCode::OpenFailed;
    SchemaStep step(db);
    for (int to = version + 1; to <= kSchemaVersion; ++to) {
        if (!kSteps[to - 1](step)) {
            qCDebug(lcDict) << "schema step failed:" << to;
            return DictCode::OpenFailed; // the guard rolls back: the file keeps its version
        }
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)))
        return DictCode::OpenFailed;
    return tx.commit() ? DictCode::Ok : DictCode::OpenFailed;
}

bool ClearWordIndexTables(QSqlQuery &q)
{
    // sk: the word's dictionary-order key in clear (IndexSortKey); bd: the dictionary its
    // brief came from; fq: its rank in the frequency lists; dw: the headword as written for
    // a word kept folded ("The Hague"), else NULL. dcpy: readings of Chinese words.
    // The dcwz indexes are dropped while the rows go in and built once afterwards.
    // The tables that let a later update work on one dictionary: every reading in build
    // order (dcrd), the uses of each character by the indexed Chinese words (dcuse), the key,
    // the next word id and the stop words' stamp (dcinfo), the dictionaries held (dcdicts).
    return q.exec(QStringLiteral("DROP TABLE IF EXISTS 'dcsy0'"))
           && q.exec(QStringLiteral("CREATE TABLE 'dcsy0' ('bj' INTEGER PRIMARY KEY  NOT NULL  UNIQUE , "
                                    "'ct' VARCHAR NOT NULL, 'js' VARCHAR, 'sk' VARCHAR, 'bd' INTEGER, 'fq' INTEGER, "
                                    "'dw' VARCHAR )"))
           && q.exec(QStringLiteral("DROP INDEX IF EXISTS dcwz_dcsy_index"))
           && q.exec(QStringLiteral("DROP INDEX IF EXISTS dcwz_rank_index"))
           && q.exec(QStringLiteral("delete from dcwz"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS dcpy"))
           && q.exec(QStringLiteral("CREATE TABLE dcpy (py VARCHAR, pt VARCHAR, bj INTEGER, rk INTEGER)"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS dcrd"))
           && q.exec(QStringLiteral("CREATE TABLE dcrd (bj INTEGER, py VARCHAR, pt VARCHAR, sc INTEGER, cd INTEGER)"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS dcuse"))
           && q.exec(QStringLiteral("CREATE TABLE dcuse (ch INTEGER PRIMARY KEY, n INTEGER)"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS dcinfo"))
           && q.exec(QStringLiteral("CREATE TABLE dcinfo (name VARCHAR PRIMARY KEY, value VARCHAR)"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS dcdicts"))
           && q.exec(QStringLiteral("CREATE TABLE dcdicts (id INTEGER, file VARCHAR, orders INTEGER)"));
}

bool CreateWordIndexIndexes(QSqlQuery &q)
{
    return q.exec(QStringLiteral("CREATE INDEX 'dcsy0_index' ON 'dcsy0' ('ct' ASC)"))
           && q.exec(QStringLiteral("CREATE INDEX 'dcsy0_sort_index' ON 'dcsy0' ('sk' ASC, 'fq' ASC)"))
           && q.exec(QStringLiteral("CREATE INDEX dcwz_rank_index ON dcwz (dcsy, cd, rk)"))
           && q.exec(QStringLiteral("CREATE INDEX dcpy_py_index ON dcpy (py, rk)"))
           && q.exec(QStringLiteral("CREATE INDEX dcpy_pt_index ON dcpy (pt, rk)"));
}

bool CreateBuildTables(QSqlQuery &q)
{
    // Temporary tables live in a file of their own that SQLite deletes with the
    // connection; only a small cache of them stays in memory.
    return q.exec(QStringLiteral("PRAGMA temp.cache_size=-8192"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.zndpos"))
           && q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.zndbrief"))
           && q.exec(QStringLiteral("CREATE TEMP TABLE zndpos (w INTEGER, d INTEGER, p INTEGER, r INTEGER)"))
           && q.exec(QStringLiteral("CREATE TEMP TABLE zndbrief (w INTEGER PRIMARY KEY, s INTEGER, d INTEGER, b VARCHAR)"));
}

void DropBuildTables(QSqlQuery &q)
{
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.zndpos"));
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.zndbrief"));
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

#include "dict/dbschema.h"
#include "app/logging.h"

#include <QSqlError>
#include <QSqlQuery>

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
              "content_cn_mzg VARCHAR, content_en VARCHAR)",
     "CREATE INDEX quran_position_index ON quran (chapter, section)"},
    {"quran_names", "CREATE TABLE quran_names (name VARCHAR)", nullptr},
};
} // namespace

int EnsureDatabaseSchema(QSqlDatabase db)
{
    if (!db.isOpen())
        return -401;
    const QStringList existing = db.tables();
    bool missing = false;
    for (const TableDef &t : kTables)
        missing = missing || !existing.contains(QString::fromLatin1(t.name));
    if (!missing)
        return 0;
    if (!db.transaction())
        return -401;
    QSqlQuery q(db);
    for (const TableDef &t : kTables) {
        if (existing.contains(QString::fromLatin1(t.name)))
            continue;
        if (!q.exec(QString::fromLatin1(t.create)) || (t.after && !q.exec(QString::fromLatin1(t.after)))) {
            qCDebug(lcDict) << "create table failed:" << t.name << q.lastError().text();
            db.rollback();
            return -401;
        }
    }
    return db.commit() ? 0 : -401;
}

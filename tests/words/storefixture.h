#pragma once
// A fresh database file on the default connection, with the program's schema.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "dbschema.h"
#include "notebook.h"

class StoreFixture
{
public:
    StoreFixture() { use(); }
    ~StoreFixture()
    {
        if (QSqlDatabase::database().databaseName() == file())
            QSqlDatabase::database().close();
    }
    bool ok() const { return m_bOk; }
    // Puts the default connection (back) on this database, as a start of its program would.
    bool use()
    {
        QSqlDatabase db = QSqlDatabase::contains()
            ? QSqlDatabase::database()
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.close();
        db.setDatabaseName(file());
        m_bOk = db.open() && EnsureDatabaseSchema(db) == 0;
        return m_bOk;
    }
    QString file() const { return m_dir.filePath(QStringLiteral("znddict.znd")); }

    static int count(const QString &where = QString())
    {
        QSqlQuery q;
        q.exec(QStringLiteral("select count(*) from ") + where);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The notebook's new and missed words ("type|word" with `withType`), sorted.
    static QStringList notebookWords(bool withType)
    {
        QVector<NotebookItem> items;
        CNotebook::Instance()->GetItems(NotebookAllSynced, items);
        QStringList out;
        for (const NotebookItem &n : items)
            out << (withType ? QStringLiteral("%1|%2").arg(n.type).arg(n.word) : n.word);
        out.sort();
        return out;
    }
    // Makes inserts of `word` into `table` fail, as a full disk or a broken row would.
    static bool failInsertsOf(const QString &table, const QString &column, const QString &word)
    {
        QSqlQuery q;
        return q.exec(QStringLiteral("create trigger fail_%1 before insert on %1 when new.%2='%3' "
                                     "begin select raise(abort, 'refused'); end")
                          .arg(table, column, word));
    }

    // Makes every read of `table` fail when it reaches the row of `word`, after the rows
    // before it, as a damaged page deep in the table does: the table is kept aside and a
    // view takes its name whose row raises SQLite's "integer overflow". Writes fail too.
    static bool failReadsAt(const QString &table, const QString &word)
    {
        QSqlQuery q;
        return q.exec(QStringLiteral("alter table %1 rename to %1_kept").arg(table))
            && q.exec(QStringLiteral("create view %1 as select * from %1_kept where case when word='%2' "
                                     "then abs(id - id - 9223372036854775807 - 1) else 1 end")
                          .arg(table, word));
    }
    // Undoes failReadsAt.
    static bool readsMended(const QString &table)
    {
        QSqlQuery q;
        return q.exec(QStringLiteral("drop view %1").arg(table))
            && q.exec(QStringLiteral("alter table %1_kept rename to %1").arg(table));
    }

private:
    QTemporaryDir m_dir;
    bool m_bOk = false;
};

#pragma once
// A fresh "znddict.znd" with the program's schema on the default connection, for the
// whole test process (the stores are process-wide single objects).

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "dbschema.h"

inline bool openTestDatabase(const QString &folder)
{
    QSqlDatabase db = QSqlDatabase::contains() ? QSqlDatabase::database()
                                               : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.close();
    db.setDatabaseName(folder + QStringLiteral("/znddict.znd"));
    return db.open() && EnsureDatabaseSchema(db) == 0;
}

inline int countRows(const QString &table, const QString &where = QString())
{
    QSqlQuery q;
    q.exec(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    return q.next() ? q.value(0).toInt() : -1;
}

#include "dict/dictindexshared.h"

#include <QSqlError>
#include <QSqlQuery>

#include "dict/dictcode.h"
#include "dict/dictindexsql.h"
#include "app/logging.h"

quint16 DictIndexContext::IndexKey() const
{
    if (dicts.isEmpty())
        return Scrambler::kDefaultIndexKey;
    return quint16(quint32(dicts.first().id) & 0xffff);
}

const WordFrequency &DictIndexContext::Frequency()
{
    if (!frequencyRead) {
        frequencyRead = true;
        if (status == DictCode::Ok)
            frequency = ReadWordFrequencies(database(false));
    }
    return frequency;
}

bool execOrLog(QSqlQuery &q, const char *what)
{
    if (q.exec())
        return true;
    qCDebug(lcDict) << "index write failed:" << what << q.lastError().text();
    return false;
}

bool hasColumn(const QSqlDatabase &db, const char *table, const char *column)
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

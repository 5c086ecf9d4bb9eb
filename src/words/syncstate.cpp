#include "words/syncstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include "app/logging.h"
#include "dict/dbschema.h"
#include "dict/dictcode.h"

using namespace Qt::StringLiterals;

namespace {
// A data folder of an older version gets the table first.
bool ensureTable()
{
    return EnsureDatabaseSchema(QSqlDatabase::database()) == DictCode::Ok;
}

QString serviceKey(const QString &service)
{
    QString s = service.trimmed();
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}
} // namespace

namespace SyncStateStore {
std::optional<SyncBase> read(const QString &list, const QString &service, const QString &device)
{
    if (!ensureTable()) {
        qCWarning(lcWords) << "sync state:" << "the database cannot be used";
        return std::nullopt;
    }
    QSqlQuery q;
    q.prepare(u"select synced, base from syncstate where list=? and service=? and device=?"_s);
    q.addBindValue(list);
    q.addBindValue(serviceKey(service));
    q.addBindValue(device);
    if (!q.exec()) {
        qCWarning(lcWords) << "sync state:" << q.lastError().text();
        return std::nullopt;
    }
    SyncBase base;
    if (!q.next())
        return base;
    base.synced = QDateTime::fromString(q.value(0).toString(), Qt::ISODate);
    const QJsonDocument doc = QJsonDocument::fromJson(q.value(1).toString().toUtf8());
    if (!base.synced.isValid() || !doc.isArray())
        return SyncBase(); // unreadable: as if never synchronised (the merge then keeps every row)
    base.known = true;
    const QJsonArray rows = doc.array();
    base.rows.reserve(rows.size());
    for (const QJsonValue &r : rows)
        base.rows << r.toObject();
    return base;
}

bool write(const QString &list, const QString &service, const QString &device, const QDateTime &synced,
           const QVector<QJsonObject> &rows)
{
    if (!ensureTable())
        return false;
    QSqlQuery q;
    QJsonArray array;
    for (const QJsonObject &r : rows)
        array.append(r);
    q.prepare(u"insert or replace into syncstate (list, service, device, synced, base) values (?,?,?,?,?)"_s);
    q.addBindValue(list);
    q.addBindValue(serviceKey(service));
    q.addBindValue(device);
    q.addBindValue(synced.toUTC().toString(Qt::ISODate));
    q.addBindValue(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    if (!q.exec()) {
        qCWarning(lcWords) << "sync state:" << q.lastError().text();
        return false;
    }
    return true;
}
bool forget(const QString &list, const QString &service, const QString &device)
{
    if (!ensureTable())
        return false;
    QSqlQuery q;
    q.prepare(u"delete from syncstate where list=? and service=? and device=?"_s);
    q.addBindValue(list);
    q.addBindValue(serviceKey(service));
    q.addBindValue(device);
    return q.exec();
}
} // namespace SyncStateStore

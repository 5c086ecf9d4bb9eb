#include "syncstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include "logging.h"
#include "dbschema.h"
#include "dictcode.h"

using namespace Qt::StringLiterals;

namespace {
// A data folder of an older version gets the tables first.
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

QJsonArray rowsArray(const QVector<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &r : rows)
        array.append(r);
    return array;
}

QString rowsText(const QVector<QJsonObject> &rows)
{
    return QString::fromUtf8(QJsonDocument(rowsArray(rows)).toJson(QJsonDocument::Compact));
}

QVector<QJsonObject> rowsOf(const QJsonArray &array)
{
    QVector<QJsonObject> rows;
    rows.reserve(array.size());
    for (const QJsonValue &r : array)
        rows << r.toObject();
    return rows;
}

// Runs `sql`, whose last three values are the list, the service and the device.
bool execFor(QSqlQuery &q, const QString &sql, const QVariantList &values, const QString &list,
             const QString &service, const QString &device)
{
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.addBindValue(list);
    q.addBindValue(serviceKey(service));
    q.addBindValue(device);
    if (!q.exec()) {
        qCWarning(lcWords) << "sync state:" << q.lastError().text();
        return false;
    }
    return true;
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
    if (!execFor(q, u"select synced, base from syncstate where list=? and service=? and device=?"_s, {}, list, service,
                 device))
        return std::nullopt;
    SyncBase base;
    if (!q.next())
        return base;
    base.synced = QDateTime::fromString(q.value(0).toString(), Qt::ISODate);
    const QJsonDocument doc = QJsonDocument::fromJson(q.value(1).toString().toUtf8());
    if (!base.synced.isValid() || !doc.isArray())
        return SyncBase(); // unreadable: as if never synchronised (the merge then keeps every row)
    base.known = true;
    base.rows = rowsOf(doc.array());
    return base;
}

bool write(const QString &list, const QString &service, const QString &device, const QDateTime &synced,
           const QVector<QJsonObject> &rows)
{
    if (!ensureTable())
        return false;
    QSqlQuery q;
    return execFor(q, u"insert or replace into syncstate (synced, base, list, service, device) values (?,?,?,?,?)"_s,
                   {synced.toUTC().toString(Qt::ISODate), rowsText(rows)}, list, service, device)
        && execFor(q, u"delete from syncsent where list=? and service=? and device=?"_s, {}, list, service, device);
}

bool forget(const QString &list, const QString &service, const QString &device)
{
    if (!ensureTable())
        return false;
    QSqlQuery q;
    return execFor(q, u"delete from syncstate where list=? and service=? and device=?"_s, {}, list, service, device)
        && execFor(q, u"delete from syncsent where list=? and service=? and device=?"_s, {}, list, service, device);
}

std::optional<SyncSent> readSent(const QString &list, const QString &service, const QString &device)
{
    QSqlQuery q;
    if (!ensureTable()
        || !execFor(q, u"select rows from syncsent where list=? and service=? and device=?"_s, {}, list, service, device))
        return std::nullopt;
    SyncSent sent;
    if (!q.next())
        return sent;
    // Older versions kept the rows alone, as an array.
    const QJsonDocument doc = QJsonDocument::fromJson(q.value(0).toString().toUtf8());
    if (doc.isArray()) {
        sent.rows = rowsOf(doc.array());
        return sent;
    }
    const QJsonObject o = doc.object();
    sent.rows = rowsOf(o.value(u"rows"_s).toArray());
    sent.upload = o.value(u"upload"_s).toString();
    sent.uploaded = rowsOf(o.value(u"uploaded"_s).toArray());
    sent.from = rowsOf(o.value(u"from"_s).toArray());
    return sent;
}

bool writeSent(const QString &list, const QString &service, const QString &device, const SyncSent &sent)
{
    const QJsonObject o{
        {u"rows"_s, rowsArray(sent.rows)}, {u"upload"_s, sent.upload}, {u"uploaded"_s, rowsArray(sent.uploaded)},
        {u"from"_s, rowsArray(sent.from)}};
    QSqlQuery q;
    return ensureTable()
        && execFor(q, u"insert or replace into syncsent (rows, list, service, device) values (?,?,?,?)"_s,
                   {QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))}, list, service, device);
}
} // namespace SyncStateStore

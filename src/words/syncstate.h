#pragma once
// The synchronisation state of a list, kept in the database beside the list: per list,
// service (its base URL) and device id, the service's time of the last successful
// synchronisation and the list as it stood then (the base, as wire rows, oldest first).
// A database without a row for a service has never synchronised with it.

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVector>

struct SyncBase
{
    bool known = false;        // false: never synchronised with this service as this device
    QDateTime synced;          // the service's time of the last successful synchronisation
    QVector<QJsonObject> rows; // the list as it stood then
};

namespace SyncStateStore {
// The state of `list` ("notebook", "myword") with `service` as `device`; nullopt when the
// table cannot be read.
std::optional<SyncBase> read(const QString &list, const QString &service, const QString &device);
// Writes the state; call it inside the transaction that saves the list itself. The rows
// sent since (below) are dropped with it.
bool write(const QString &list, const QString &service, const QString &device, const QDateTime &synced,
           const QVector<QJsonObject> &rows);
// Drops the state: the next synchronisation with that service is a first one (a merge).
bool forget(const QString &list, const QString &service, const QString &device);

// The rows this list held here when uploads went out since the state was written (their
// answers had not come yet): the service may have taken them. Written before each
// upload, dropped with the next state; nullopt when unreadable.
// `upload` names the last of those uploads, `uploaded` the rows it carried and `from` the
// rows here it was made from: a service that names that id back stored it.
struct SyncSent
{
    QVector<QJsonObject> rows;
    QString upload;
    QVector<QJsonObject> uploaded;
    QVector<QJsonObject> from;
};
std::optional<SyncSent> readSent(const QString &list, const QString &service, const QString &device);
bool writeSent(const QString &list, const QString &service, const QString &device, const SyncSent &sent);
} // namespace SyncStateStore

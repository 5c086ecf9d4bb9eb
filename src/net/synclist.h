#pragma once
// One synchronised list as the synchronisation sees it: how to read and save it here,
// in which order its rows travel, when two rows are the same entry, and where it lives
// on the service. The synchronisation itself (CListSync, syncjobs.h) is one piece of
// code over this; the notebook and the personal words are its two lists.
//
// Rows are the list's wire objects (SyncWire::notebookObject, myWordObject), oldest
// first on both sides of the adapter; an adapter turns them into store records and puts
// them in the order the service expects.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVector>

#include "syncstate.h"

// What the synchronisation of a list asks of the service.
enum class SyncAct { SyncTime, Upload, Download };

// The settings' stamps of a list (CAppConfig), kept up to date for older versions; the
// synchronisation decides from the state in the database (SyncBase), never from these.
struct SyncListState
{
    QDateTime lastSyncedTime; // the service's time of the last successful synchronisation; invalid: never
    bool changedLocally = false;
    quint64 changes = 0;      // counts local changes during this run
};

class CSyncList
{
public:
    CSyncList() = default;
    virtual ~CSyncList() = default;
    Q_DISABLE_COPY_MOVE(CSyncList)

    // For the log: "notebook", "myword".
    [[nodiscard]] virtual QString Name() const = 0;
    [[nodiscard]] virtual QUrl Url(const QString &cloudBase, SyncAct act, const QString &deviceId) const = 0;

    // The rows here, oldest first; nullopt when the store cannot be read.
    [[nodiscard]] virtual std::optional<QVector<QJsonObject>> Read() const = 0;
    // Replaces the rows here with `rows` (oldest first), whole or not at all, `also` in the
    // same transaction; false when the store failed (or `also` did).
    [[nodiscard]] virtual bool Save(const QVector<QJsonObject> &rows, const std::function<bool()> &also = {}) = 0;
    // The service's rows in a download reply, oldest first, the ones it must not keep
    // left out; nullopt when the reply holds no list.
    [[nodiscard]] virtual std::optional<QVector<QJsonObject>> Parse(const QString &reply) const = 0;
    // The upload body of `rows` (oldest first).
    [[nodiscard]] virtual QByteArray UploadBody(const QVector<QJsonObject> &rows) const = 0;
    // Two rows with the same key are the same entry.
    [[nodiscard]] virtual QString Key(const QJsonObject &row) const = 0;
    // The service gives this row back in a download (Parse keeps it).
    [[nodiscard]] virtual bool Kept(const QJsonObject &row) const = 0;

    // The state in the database for that service and device; nullopt when unreadable.
    [[nodiscard]] std::optional<SyncBase> Base(const QString &cloudBase, const QString &deviceId) const
    {
        return SyncStateStore::read(Name(), cloudBase, deviceId);
    }
    // The rows held here when uploads went out since the base (SyncStateStore::readSent).
    [[nodiscard]] std::optional<SyncStateStore::SyncSent> Sent(const QString &cloudBase, const QString &deviceId) const
    {
        return SyncStateStore::readSent(Name(), cloudBase, deviceId);
    }
    [[nodiscard]] bool WriteSent(const QString &cloudBase, const QString &deviceId, const SyncStateStore::SyncSent &sent)
    {
        return SyncStateStore::writeSent(Name(), cloudBase, deviceId, sent);
    }
    // Saves `rows` here and, in the same transaction, the state: synchronised at `synced`
    // with the service holding `base`.
    [[nodiscard]] bool SaveSynced(const QVector<QJsonObject> &rows, const QString &cloudBase, const QString &deviceId,
                                  const QDateTime &synced, const QVector<QJsonObject> &base)
    {
        return Save(rows, [&] { return SyncStateStore::write(Name(), cloudBase, deviceId, synced, base); });
    }

    [[nodiscard]] virtual SyncListState State() const = 0;
    // A successful synchronisation at the service's time; `changesAtStart`: State().changes
    // when the synchronisation read the list (later changes stay to be sent).
    virtual void MarkSynced(const QDateTime &serverTime, quint64 changesAtStart) = 0;
};

// The notebook's new and missed words (the search history stays here): type and word
// make an entry; they travel oldest first under "notebooks".
class CNotebookSyncList : public CSyncList
{
public:
    QString Name() const override { return QStringLiteral("notebook"); }
    QUrl Url(const QString &cloudBase, SyncAct act, const QString &deviceId) const override;
    std::optional<QVector<QJsonObject>> Read() const override;
    bool Save(const QVector<QJsonObject> &rows, const std::function<bool()> &also = {}) override;
    std::optional<QVector<QJsonObject>> Parse(const QString &reply) const override;
    QByteArray UploadBody(const QVector<QJsonObject> &rows) const override;
    QString Key(const QJsonObject &row) const override;
    bool Kept(const QJsonObject &row) const override;
    SyncListState State() const override;
    void MarkSynced(const QDateTime &serverTime, quint64 changesAtStart) override;
};

// The personal words: the word makes an entry; they travel newest first under "mywords".
class CMyWordSyncList : public CSyncList
{
public:
    QString Name() const override { return QStringLiteral("myword"); }
    QUrl Url(const QString &cloudBase, SyncAct act, const QString &deviceId) const override;
    std::optional<QVector<QJsonObject>> Read() const override;
    bool Save(const QVector<QJsonObject> &rows, const std::function<bool()> &also = {}) override;
    std::optional<QVector<QJsonObject>> Parse(const QString &reply) const override;
    QByteArray UploadBody(const QVector<QJsonObject> &rows) const override;
    QString Key(const QJsonObject &row) const override;
    bool Kept(const QJsonObject &row) const override;
    SyncListState State() const override;
    void MarkSynced(const QDateTime &serverTime, quint64 changesAtStart) override;
};

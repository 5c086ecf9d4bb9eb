#pragma once
// The service's store: devices with their token hashes, each device's two lists, the
// message tip and the feedback. SQLite (one file) or PostgreSQL through the same SQL;
// every value is bound. One store is one connection: use it from one thread only.

#include "cloudrules.h"

#include <QList>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <unordered_map>
#include <memory>
#include <optional>

namespace cloud {

// Where the store lives. Written as a URL: "postgres://user[:password]@host[:port]/name"
// (or "postgresql://"), "sqlite:PATH", or a plain file path.
struct StoreTarget
{
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString path; // SQLite
    QString host; // PostgreSQL
    int port = 5432;
    QString user;
    QString password;
    QString name;

    // The target for messages: never with the password.
    QString display() const;
    // "" gives SQLite at `defaultSqlitePath`; nullopt and `error` set for what is not a target.
    static std::optional<StoreTarget> parse(const QString &url, const QString &defaultSqlitePath,
                                            QString *error);
};

struct StoredList
{
    QString syncedAt;     // empty: never uploaded
    QByteArray itemsJson; // "[...]"
    int count = 0;
};

struct Tip
{
    QString title;
    QString url;
    bool display = false;
};

struct FeedbackRow
{
    qint64 id = 0;
    QString receivedAt;
    QString deviceId;
    int type = 0;
    QString userName;
    QString content;
};

struct DeviceRow
{
    QString deviceId;
    QString registeredAt;
    QString lastSeen;
    bool tokenBound = false;
    int notebookRows = -1; // -1: never uploaded
    QString notebookSyncedAt;
    int mywordRows = -1;
    QString mywordSyncedAt;
};

class CloudStore
{
public:
    CloudStore();
    ~CloudStore();
    CloudStore(const CloudStore &) = delete;
    CloudStore &operator=(const CloudStore &) = delete;

    // Connects and creates the schema when it is missing (also when several processes
    // start at once on one PostgreSQL database).
    [[nodiscard]] bool open(const StoreTarget &target);
    QString lastError() const { return m_strError; }
    // SQLite: a connection that leaves checkpoints to `checkpoint()`, called elsewhere, so
    // that a commit never waits for the file to be copied and synced.
    [[nodiscard]] bool leaveCheckpoints();
    // SQLite: copies the write-ahead log into the database as far as readers allow.
    [[nodiscard]] bool checkpoint();
    bool isPostgres() const { return m_target.kind == StoreTarget::Kind::Postgres; }

    // Whether a request of `deviceId` carrying `token` (empty when it carries none) may go on.
    //   Unknown  - the device never registered;
    //   Legacy   - registered, no token bound yet, none given: an older program, let through;
    //   Granted  - the bound token, or the offered one (which binds it from now on);
    //   Refused  - a token is bound and this is not it, or a wrong token was given;
    //   Failed   - the store failed.
    enum class Access { Unknown, Legacy, Granted, Refused, Failed };
    Access authorize(const QString &deviceId, QByteArrayView token);

    // Registration. While no token is bound the device is offered a fresh one (returned in
    // `token`, only its hash is kept); a device whose token is bound gets none.
    struct Registration
    {
        Access access = Access::Failed;
        QByteArray token;
    };
    Registration registerDevice(const QString &deviceId, int deviceType, int version,
                                QByteArrayView token, const QString &now);

    // One list of a device; nullopt when the store failed.
    std::optional<StoredList> list(const QString &deviceId, ListKind kind);
    // authorize() and list() in one statement, `out` filled only when access is Granted or
    // Legacy (a token that is to be bound first takes the two steps); without `withItems`
    // only the time and the row count are read.
    Access authorizedList(const QString &deviceId, QByteArrayView token, ListKind kind, bool withItems,
                          StoredList *out);
    // Replaces the device's list with `itemsJson`, stamped `syncedAt`, in one transaction.
    [[nodiscard]] bool saveList(const QString &deviceId, ListKind kind, const QByteArray &itemsJson,
                                int count, const QString &syncedAt);

    std::optional<Tip> tip();
    [[nodiscard]] bool setTip(const Tip &tip);

    [[nodiscard]] bool addFeedback(const QString &deviceId, int type, const QString &userName,
                                   const QString &content, const QString &receivedAt);
    std::optional<QList<FeedbackRow>> feedback();

    std::optional<QList<DeviceRow>> devices();
    // Forgets a device's token (for a device that lost it); the next registration offers a new one.
    [[nodiscard]] bool resetToken(const QString &deviceId, bool *found);

private:
    QSqlQuery *prepared(QLatin1StringView sql);
    bool fail(const QSqlQuery &q);
    bool createSchema();

    StoreTarget m_target;
    QMutex *m_pWriteLock = nullptr; // SQLite: one writer at a time within the process
    QString m_strConnection;
    QString m_strError;
    std::unordered_map<const char *, std::unique_ptr<QSqlQuery>> m_queries;
};

} // namespace cloud

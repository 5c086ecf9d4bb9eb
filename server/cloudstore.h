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
    QString upload; // authorizedList: the upload id asked about, when it was stored from that device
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
    QString account;      // the key its lists are kept under: its own id, or the account it linked to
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

    // Create: connects and creates the schema when it is missing (also when several processes
    // start at once on one PostgreSQL database). Existing: only a store that is there already
    // (administration never creates one). Connect: one more connection to a store a Create
    // has prepared.
    enum class Mode { Create, Existing, Connect };
    [[nodiscard]] bool open(const StoreTarget &target, Mode mode = Mode::Create);
    QString lastError() const { return m_strError; }
    // SQLite: a connection that leaves checkpoints to `checkpoint()`, called elsewhere, so
    // that a commit never waits for the file to be copied and synced.
    [[nodiscard]] bool leaveCheckpoints();
    // SQLite: copies the write-ahead log into the database as far as readers allow; past
    // `walLimit` bytes of log it waits for the writers and truncates the log.
    [[nodiscard]] bool checkpoint(qint64 walLimit);
    bool isPostgres() const { return m_target.kind == StoreTarget::Kind::Postgres; }
    // SQLite: the log is cut back to this size after checkpoints.
    void setJournalSizeLimit(qint64 bytes) { m_nJournalLimit = bytes; }

    // Whether the connection can be used now. After a lost connection it is opened again on
    // the next call once a short back-off has passed (doubling from 0.25 s up to 4 s). When
    // another connection of the process lost the store, this one is tested first.
    bool usable();
    // After a failed statement: finds out whether the connection itself is lost.
    void checkConnection();

    // Whether a request of `deviceId` carrying `token` may go on:
    //   Unknown  - the device never registered;
    //   Granted  - its token (`account` is then the key its lists are kept under);
    //   Refused  - a wrong or missing token, or a device whose token was reset;
    //   Failed   - the store failed.
    // Unknown and known ids cost the same work.
    enum class Access { Unknown, Granted, Refused, Failed };
    Access authorize(const QString &deviceId, QByteArrayView token, QString *account = nullptr);

    // Registration. A new device gets a token, bound at once (only its hash is kept); a
    // known one must carry its token and gets none.
    struct Registration
    {
        Access access = Access::Failed;
        QByteArray token;
    };
    Registration registerDevice(const QString &deviceId, int deviceType, int version,
                                QByteArrayView token, const QString &now);

    // One list kept under `account`; nullopt when the store failed.
    std::optional<StoredList> list(const QString &account, ListKind kind);
    // The time of a list kept under `account` (the never-synchronised time for none).
    std::optional<QString> listTime(const QString &account, ListKind kind);
    // authorize() and list() in one statement, `out` filled only when access is Granted;
    // without `withItems` only the time and the row count are read.
    Access authorizedList(const QString &deviceId, QByteArrayView token, ListKind kind, bool withItems,
                          StoredList *out, QString *account = nullptr, const QString &uploadId = {});
    // Replaces the account's list with `itemsJson` in one statement. With a `base` the list
    // is replaced only while its time is still `base` (the never-synchronised time for a list
    // never uploaded); without, whatever it is. The new time is `now`, or one second past
    // the old time when that is not older, so that every change has a time of its own.
    struct Saved
    {
        bool ok = false;       // false: the store failed, or a conflict
        bool conflict = false; // the list's time was not `base`
        QString syncedAt;      // ok: the new time; conflict: the list's time
    };
    // `lastRead`: the list's time as the caller just read it (saves reading it again).
    // `uploadId` (from `deviceId`): kept with the list in the same transaction, so that a
    // device whose answer was lost can ask whether its upload was stored.
    Saved saveList(const QString &account, ListKind kind, const QByteArray &itemsJson, int count,
                   const QString &base, const QString &now, const QString &lastRead = {},
                   const QString &deviceId = {}, const QString &uploadId = {});

    std::optional<Tip> tip();
    [[nodiscard]] bool setTip(const Tip &tip);

    [[nodiscard]] bool addFeedback(const QString &deviceId, int type, const QString &userName,
                                   const QString &content, const QString &receivedAt);
    std::optional<QList<FeedbackRow>> feedback();

    std::optional<QList<DeviceRow>> devices();
    // Forgets a device's token (for an owner who lost it): nothing opens its lists until it
    // links again with a code of its account.
    [[nodiscard]] bool resetToken(const QString &deviceId, bool *found);

    // Linking: a one-time code for `account`, valid `seconds`, 8 characters of `linkAlphabet`.
    std::optional<QString> issueLinkCode(const QString &account, qint64 nowSecs, int seconds);
    // The account a device's lists are kept under (nullopt: unknown device or a failure).
    std::optional<QString> accountOf(const QString &deviceId);
    enum class Join { Linked, WrongCode, Refused, Shared, Failed };
    struct Joined
    {
        Join result = Join::Failed;
        QByteArray token; // a device that had none gets one
    };
    // `deviceId` (with its token, when it holds one) joins the account of `code`. A device
    // alone in its account drops its own lists; one that shares its lists is refused (Shared).
    Joined join(const QString &deviceId, QByteArrayView token, const QString &code, qint64 nowSecs,
                const QString &now);
    // Makes a linked device an account of its own again, with no lists; false in `found`
    // when it is not linked to others.
    [[nodiscard]] bool unlink(const QString &deviceId, bool *found);

private:
    QSqlQuery *prepared(QLatin1StringView sql);
    bool fail(const QSqlQuery &q);
    bool connect();
    void closeConnection();
    bool createSchema(Mode mode);
    QSqlDatabase db() const;

    StoreTarget m_target;
    Mode m_mode = Mode::Create;
    QMutex *m_pWriteLock = nullptr; // SQLite: one writer at a time within the process
    QString m_strConnection;
    QString m_strError;
    qint64 m_nJournalLimit = 64 * 1024 * 1024;
    bool m_bBroken = false;
    qint64 m_nRetryAt = 0;  // ms of m_clock
    int m_nBackoffMs = 250;
    quint64 m_nLossesSeen = 0; // losses of the store in this process this connection has been tested after
    std::unordered_map<const char *, std::unique_ptr<QSqlQuery>> m_queries;
};

} // namespace cloud

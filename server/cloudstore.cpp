#include "cloudstore.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <QVariant>

#include "sqltransaction.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <chrono>
#include <map>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStore, "znd.cloud.store", QtInfoMsg)

namespace cloud {

QString StoreTarget::display() const
{
    if (kind == Kind::Sqlite)
        return u"sqlite:"_s + path;
    return u"postgres://%1@%2:%3/%4"_s.arg(user, host).arg(port).arg(name);
}

std::optional<StoreTarget> StoreTarget::parse(const QString &url, const QString &defaultSqlitePath,
                                              QString *error)
{
    StoreTarget t;
    if (url.isEmpty()) {
        t.path = defaultSqlitePath;
        return t;
    }
    if (url.startsWith(u"postgres://"_s) || url.startsWith(u"postgresql://"_s)) {
        const QUrl u(url, QUrl::StrictMode);
        const QString name = u.path().mid(1);
        if (!u.isValid() || name.isEmpty() || name.contains(u'/')) {
            *error = u"not a PostgreSQL URL (postgres://user@host:port/name)"_s;
            return std::nullopt;
        }
        t.kind = Kind::Postgres;
        t.host = u.host().isEmpty() ? u"localhost"_s : u.host();
        t.port = u.port(5432);
        t.user = u.userName();
        t.password = u.password();
        t.name = name;
        return t;
    }
    QString path = url;
    if (path.startsWith(u"sqlite://"_s))
        path = path.mid(9);
    else if (path.startsWith(u"sqlite:"_s))
        path = path.mid(7);
    if (path.isEmpty() || path.contains(u"://"_s)) {
        *error = u"not a store: give postgres://user@host:port/name or a SQLite file"_s;
        return std::nullopt;
    }
    t.path = path;
    return t;
}

CloudStore::CloudStore()
{
    static QAtomicInteger<int> counter;
    m_strConnection = u"zndcloud-%1"_s.arg(counter.fetchAndAddRelaxed(1));
}

CloudStore::~CloudStore()
{
    closeConnection();
}

namespace {
// The write lock shared by every connection of this process to one SQLite file. Without it
// concurrent writers meet SQLite's busy handler, which sleeps in steps of milliseconds.
QMutex *sqliteWriteLock(const QString &path)
{
    static QMutex guard;
    static std::map<QString, std::unique_ptr<QMutex>> locks;
    QMutexLocker locker(&guard);
    auto &lock = locks[QFileInfo(path).absoluteFilePath()];
    if (!lock)
        lock = std::make_unique<QMutex>();
    return lock.get();
}

// Counts the times a connection of this process found the store lost: the other connections
// test theirs before their next request instead of failing it (after a database restart
// every connection is gone, not only the one that noticed).
std::atomic<quint64> storeLosses{0};

qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The hash an unknown device's token is compared with, so that unknown and known ids cost alike.
const QByteArray &absentHash()
{
    static const QByteArray h = tokenHash("no device");
    return h;
}

QString oneSecondAfter(const QString &stamp)
{
    const QDateTime t = QDateTime::fromString(stamp, Qt::ISODate);
    return formatServerTime(t.isValid() ? t.addSecs(1) : QDateTime::currentDateTimeUtc());
}

// A key no device id can take ("~" is not a device id character): the lists of a device
// that left its account.
QString freshAccountKey()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    return u"~"_s + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()), 16).toHex());
}
} // namespace

QSqlDatabase CloudStore::db() const
{
    return QSqlDatabase::database(m_strConnection, false);
}

bool CloudStore::open(const StoreTarget &target, Mode mode)
{
    m_target = target;
    m_mode = mode;
    if (target.kind == StoreTarget::Kind::Sqlite) {
        m_pWriteLock = sqliteWriteLock(target.path);
        if (mode == Mode::Existing && !QFileInfo(target.path).isFile()) {
            m_strError = u"no store at %1 (zndcloud serve creates it)"_s.arg(target.path);
            return false;
        }
    }
    if (!connect())
        return false;
    if (mode != Mode::Connect && !createSchema(mode)) {
        closeConnection();
        return false;
    }
    return true;
}

bool CloudStore::connect()
{
    closeConnection();
    const StoreTarget &target = m_target;
    QSqlDatabase db;
    if (target.kind == StoreTarget::Kind::Sqlite) {
        const QFileInfo file(target.path);
        if (m_mode == Mode::Create && !QDir().mkpath(file.absolutePath())) {
            m_strError = u"cannot create the folder %1"_s.arg(file.absolutePath());
            return false;
        }
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_strConnection);
        db.setDatabaseName(target.path);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    } else {
        if (!QSqlDatabase::isDriverAvailable(u"QPSQL"_s)) {
            m_strError = u"the PostgreSQL driver QPSQL is not installed (Debian: libqt6sql6-psql)"_s;
            return false;
        }
        db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_strConnection);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setDatabaseName(target.name);
        db.setUserName(target.user);
        if (!target.password.isEmpty())
            db.setPassword(target.password);
        db.setConnectOptions(u"connect_timeout=5"_s);
    }
    if (!db.open()) {
        m_strError = u"cannot open %1: %2"_s.arg(target.display(), db.lastError().text());
        db = QSqlDatabase();
        closeConnection();
        return false;
    }
    m_nLossesSeen = storeLosses.load();
    QSqlQuery q(db);
    if (target.kind == StoreTarget::Kind::Sqlite) {
        // Several worker connections share the file: readers never wait for the writer. The
        // log is cut back after checkpoints, so that it does not keep its largest size.
        if (!q.exec(u"PRAGMA journal_mode=WAL"_s) || !q.exec(u"PRAGMA synchronous=NORMAL"_s)
            || !q.exec(u"PRAGMA journal_size_limit=%1"_s.arg(m_nJournalLimit)))
            return fail(q);
    } else if (!q.exec(u"SET client_min_messages = warning"_s)) {
        // "already exists, skipping" and the like are no news to the administrator.
        return fail(q);
    }
    return true;
}

void CloudStore::closeConnection()
{
    m_queries.clear();
    if (QSqlDatabase::contains(m_strConnection)) {
        QSqlDatabase::database(m_strConnection, false).close();
        QSqlDatabase::removeDatabase(m_strConnection);
    }
}

bool CloudStore::usable()
{
    if (!m_bBroken) {
        const quint64 losses = storeLosses.load();
        if (losses == m_nLossesSeen)
            return true;
        m_nLossesSeen = losses;
        QSqlQuery probe(db());
        if (probe.exec(u"SELECT 1"_s) && probe.next())
            return true;
        closeConnection();
        m_bBroken = true;
        m_nRetryAt = 0;
        m_nBackoffMs = 250;
    }
    const qint64 now = monotonicMs();
    if (now < m_nRetryAt)
        return false;
    if (connect()) {
        m_bBroken = false;
        m_nBackoffMs = 250;
        qCInfo(lcStore).noquote() << "the store is back:" << m_target.display();
        return true;
    }
    closeConnection();
    m_nRetryAt = now + m_nBackoffMs;
    m_nBackoffMs = qMin(m_nBackoffMs * 2, 4000);
    return false;
}

void CloudStore::checkConnection()
{
    if (m_bBroken)
        return;
    const QString error = m_strError;
    bool alive = false;
    if (QSqlDatabase::contains(m_strConnection)) {
        QSqlQuery probe(db());
        alive = probe.exec(u"SELECT 1"_s) && probe.next();
    }
    m_strError = error;
    if (alive)
        return;
    qCWarning(lcStore).noquote() << "lost the store:" << m_target.display() << "-" << error;
    m_nLossesSeen = storeLosses.fetch_add(1) + 1;
    closeConnection();
    m_bBroken = true;
    m_nRetryAt = monotonicMs();
    m_nBackoffMs = 250;
}

bool CloudStore::leaveCheckpoints()
{
    if (isPostgres())
        return true;
    QSqlQuery q(db());
    return q.exec(u"PRAGMA wal_autocheckpoint=0"_s) || fail(q);
}

bool CloudStore::checkpoint(qint64 walLimit)
{
    if (isPostgres())
        return true;
    QSqlQuery q(db());
    if (!q.exec(u"PRAGMA wal_checkpoint(PASSIVE)"_s))
        return fail(q);
    q.finish();
    if (QFileInfo(m_target.path + u"-wal"_s).size() <= walLimit)
        return true;
    // Readers that always hold an older snapshot keep a passive checkpoint from ever
    // finishing, and the log from starting over: wait for the writers and cut it.
    QMutexLocker writing(m_pWriteLock);
    return q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) || fail(q);
}

bool CloudStore::createSchema(Mode mode)
{
    QSqlDatabase db = this->db();
    SqlTransaction tx(db);
    QSqlQuery q(db);
    const bool pg = isPostgres();
    // Two processes starting at once on one database must not both create the tables.
    if (pg && !q.exec(u"SELECT pg_advisory_xact_lock(710301)"_s))
        return fail(q);
    if (mode == Mode::Existing) {
        const QString probe = pg ? u"SELECT to_regclass('cloud_devices') IS NOT NULL"_s
                                 : u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'cloud_devices'"_s;
        if (!q.exec(probe) || !q.next())
            return fail(q);
        if (!q.value(0).toBool()) {
            m_strError = u"no zndcloud store in %1 (zndcloud serve creates it)"_s.arg(m_target.display());
            return false;
        }
    }
    const QString autoId = pg ? u"BIGSERIAL PRIMARY KEY"_s : u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    // cloud_lists.device_id is the key of the account the list belongs to: the id of a
    // device alone, or the key its devices share (cloud_devices.account_id).
    const QStringList ddl{
        u"CREATE TABLE IF NOT EXISTS cloud_devices (device_id TEXT PRIMARY KEY, token_hash TEXT, "
        "offered_hash TEXT, device_type INTEGER NOT NULL, version INTEGER NOT NULL, "
        "registered_at TEXT NOT NULL, last_seen TEXT NOT NULL, account_id TEXT)"_s,
        u"CREATE TABLE IF NOT EXISTS cloud_lists (device_id TEXT NOT NULL, kind INTEGER NOT NULL, "
        "synced_at TEXT NOT NULL, row_count INTEGER NOT NULL, items TEXT NOT NULL, "
        "PRIMARY KEY (device_id, kind))"_s,
        u"CREATE TABLE IF NOT EXISTS cloud_tip (id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
        "url TEXT NOT NULL, display INTEGER NOT NULL)"_s,
        u"CREATE TABLE IF NOT EXISTS cloud_feedback (id %1, received_at TEXT NOT NULL, "
        "device_id TEXT NOT NULL, type INTEGER NOT NULL, user_name TEXT NOT NULL, "
        "content TEXT NOT NULL)"_s.arg(autoId),
        u"CREATE TABLE IF NOT EXISTS cloud_link_codes (code_id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL, "
        "account_key TEXT NOT NULL, expires_at BIGINT NOT NULL, tries INTEGER NOT NULL)"_s,
        // The ids of the uploads stored from each device, per list, for a while.
        u"CREATE TABLE IF NOT EXISTS cloud_uploads (device_id TEXT NOT NULL, kind INTEGER NOT NULL, "
        "upload_id TEXT NOT NULL, stored_at TEXT NOT NULL, PRIMARY KEY (device_id, kind, upload_id))"_s,
    };
    for (const QString &sql : ddl) {
        if (!q.exec(sql))
            return fail(q);
    }
    // Stores from before accounts.
    bool hasAccount = true;
    if (pg) {
        if (!q.exec(u"ALTER TABLE cloud_devices ADD COLUMN IF NOT EXISTS account_id TEXT"_s))
            return fail(q);
    } else {
        if (!q.exec(u"SELECT count(*) FROM pragma_table_info('cloud_devices') WHERE name = 'account_id'"_s) || !q.next())
            return fail(q);
        hasAccount = q.value(0).toInt() > 0;
        q.finish();
        if (!hasAccount && !q.exec(u"ALTER TABLE cloud_devices ADD COLUMN account_id TEXT"_s))
            return fail(q);
    }
    // Tokens bind when they are issued: one offered under the older rule is the device's.
    if (!q.exec(u"CREATE INDEX IF NOT EXISTS cloud_devices_account ON cloud_devices (account_id)"_s)
        || !q.exec(u"UPDATE cloud_devices SET token_hash = offered_hash, offered_hash = NULL "
                   "WHERE token_hash IS NULL AND offered_hash IS NOT NULL"_s))
        return fail(q);
    q.finish();
    if (!tx.commit()) {
        m_strError = u"cannot create the schema: "_s + db.lastError().text();
        return false;
    }
    return true;
}

QSqlQuery *CloudStore::prepared(QLatin1StringView sql)
{
    // Statements are literals: their address names them, with no text to build or compare.
    auto it = m_queries.find(sql.data());
    if (it != m_queries.end())
        return it->second.get();
    if (!QSqlDatabase::contains(m_strConnection)) {
        m_strError = u"no connection to the store"_s;
        return nullptr;
    }
    auto q = std::make_unique<QSqlQuery>(db());
    if (!q->prepare(QString(sql))) {
        m_strError = q->lastError().text();
        return nullptr;
    }
    return m_queries.emplace(sql.data(), std::move(q)).first->second.get();
}

bool CloudStore::fail(const QSqlQuery &q)
{
    m_strError = q.lastError().text();
    if (m_strError.trimmed().isEmpty())
        m_strError = db().lastError().text();
    return false;
}

CloudStore::Access CloudStore::authorize(const QString &deviceId, QByteArrayView token, QString *account)
{
    QSqlQuery *q = prepared("SELECT token_hash, COALESCE(account_id, device_id) FROM cloud_devices WHERE device_id = ?"_L1);
    if (!q)
        return Access::Failed;
    q->addBindValue(deviceId);
    if (!q->exec())
        return fail(*q), Access::Failed;
    const bool known = q->next();
    const QByteArray bound = known ? q->value(0).toByteArray() : QByteArray();
    if (known && account)
        *account = q->value(1).toString();
    q->finish();
    const bool match = sameHash(tokenHash(token), bound.isEmpty() ? absentHash() : bound);
    if (!known)
        return Access::Unknown;
    return match && !token.isEmpty() && !bound.isEmpty() ? Access::Granted : Access::Refused;
}

CloudStore::Registration CloudStore::registerDevice(const QString &deviceId, int deviceType, int version,
                                                    QByteArrayView token, const QString &now)
{
    Registration r;
    r.access = authorize(deviceId, token);
    if (r.access == Access::Failed || r.access == Access::Refused)
        return r;
    QMutexLocker writing(m_pWriteLock);
    if (r.access == Access::Granted) {
        QSqlQuery *q = prepared("UPDATE cloud_devices SET last_seen = ?, device_type = ?, version = ? "
                                "WHERE device_id = ?"_L1);
        if (!q)
            return r.access = Access::Failed, r;
        q->addBindValue(now);
        q->addBindValue(deviceType);
        q->addBindValue(version);
        q->addBindValue(deviceId);
        if (!q->exec())
            r.access = Access::Failed, fail(*q);
        return r;
    }
    // A new device: its token binds now. Registered meanwhile by another request: refused.
    const QByteArray fresh = newDeviceToken();
    QSqlQuery *q = prepared(
        "INSERT INTO cloud_devices (device_id, token_hash, offered_hash, device_type, version, "
        "registered_at, last_seen) VALUES (?, ?, NULL, ?, ?, ?, ?) "
        "ON CONFLICT (device_id) DO NOTHING"_L1);
    if (!q)
        return r.access = Access::Failed, r;
    q->addBindValue(deviceId);
    q->addBindValue(QString::fromLatin1(tokenHash(fresh)));
    q->addBindValue(deviceType);
    q->addBindValue(version);
    q->addBindValue(now);
    q->addBindValue(now);
    if (!q->exec()) {
        fail(*q);
        r.access = Access::Failed;
        return r;
    }
    if (q->numRowsAffected() != 1) {
        r.access = Access::Refused;
        return r;
    }
    r.access = Access::Granted;
    r.token = fresh;
    return r;
}

std::optional<StoredList> CloudStore::list(const QString &account, ListKind kind)
{
    QSqlQuery *q = prepared("SELECT synced_at, items, row_count FROM cloud_lists WHERE device_id = ? AND kind = ?"_L1);
    if (!q)
        return std::nullopt;
    q->addBindValue(account);
    q->addBindValue(int(kind));
    if (!q->exec())
        return fail(*q), std::nullopt;
    StoredList l;
    if (q->next()) {
        l.syncedAt = q->value(0).toString();
        // SQLite keeps the list's UTF-8 as it came (older stores hold it as text, which reads
        // the same); PostgreSQL keeps text.
        l.itemsJson = q->value(1).toByteArray();
        l.count = q->value(2).toInt();
    } else {
        l.itemsJson = "[]";
    }
    q->finish();
    return l;
}

std::optional<QString> CloudStore::listTime(const QString &account, ListKind kind)
{
    QSqlQuery *q = prepared("SELECT synced_at FROM cloud_lists WHERE device_id = ? AND kind = ?"_L1);
    if (!q)
        return std::nullopt;
    q->addBindValue(account);
    q->addBindValue(int(kind));
    if (!q->exec())
        return fail(*q), std::nullopt;
    const QString t = q->next() ? q->value(0).toString() : neverSyncedTime();
    q->finish();
    return t;
}

CloudStore::Access CloudStore::authorizedList(const QString &deviceId, QByteArrayView token, ListKind kind,
                                              bool withItems, StoredList *out, QString *account,
                                              const QString &uploadId)
{
    QSqlQuery *q = withItems
        ? prepared("SELECT d.token_hash, l.synced_at, l.items, l.row_count, COALESCE(d.account_id, d.device_id), "
                   "u.upload_id FROM cloud_devices d LEFT JOIN cloud_lists l "
                   "ON l.device_id = COALESCE(d.account_id, d.device_id) AND l.kind = ? "
                   "LEFT JOIN cloud_uploads u ON u.device_id = d.device_id AND u.kind = ? AND u.upload_id = ? "
                   "WHERE d.device_id = ?"_L1)
        : prepared("SELECT d.token_hash, l.synced_at, NULL, l.row_count, COALESCE(d.account_id, d.device_id), "
                   "NULL FROM cloud_devices d LEFT JOIN cloud_lists l "
                   "ON l.device_id = COALESCE(d.account_id, d.device_id) AND l.kind = ? "
                   "WHERE d.device_id = ?"_L1);
    if (!q)
        return Access::Failed;
    q->addBindValue(int(kind));
    if (withItems) {
        q->addBindValue(int(kind));
        q->addBindValue(uploadId);
    }
    q->addBindValue(deviceId);
    if (!q->exec())
        return fail(*q), Access::Failed;
    const bool known = q->next();
    const QByteArray bound = known ? q->value(0).toByteArray() : QByteArray();
    const bool match = sameHash(tokenHash(token), bound.isEmpty() ? absentHash() : bound);
    Access access = !known ? Access::Unknown
                  : match && !token.isEmpty() && !bound.isEmpty() ? Access::Granted : Access::Refused;
    if (access == Access::Granted) {
        *out = StoredList();
        if (q->value(1).isNull()) {
            out->itemsJson = "[]";
        } else {
            out->syncedAt = q->value(1).toString();
            out->itemsJson = withItems ? q->value(2).toByteArray() : QByteArray();
            out->count = q->value(3).toInt();
        }
        if (account)
            *account = q->value(4).toString();
        out->upload = q->value(5).toString();
    }
    q->finish();
    return access;
}

CloudStore::Saved CloudStore::saveList(const QString &account, ListKind kind, const QByteArray &itemsJson, int count,
                                       const QString &base, const QString &now, const QString &lastRead,
                                       const QString &deviceId, const QString &uploadId)
{
    Saved saved;
    QMutexLocker writing(m_pWriteLock);
    const QVariant items = isPostgres() ? QVariant(QString::fromUtf8(itemsJson)) : QVariant(itemsJson);
    // Without a base the list is replaced whatever its time, in the same way: a few rounds
    // in case another upload comes between reading its time and replacing it.
    for (int round = 0; round < 8; ++round) {
        QString current = base;
        if (base.isEmpty() && round == 0 && !lastRead.isEmpty()) {
            current = lastRead;
        } else if (base.isEmpty()) {
            const auto t = listTime(account, kind);
            if (!t)
                return saved;
            current = *t;
        }
        const QString stamp = now > current ? now : oneSecondAfter(current);
        QSqlQuery *q = nullptr;
        if (current == neverSyncedTime()) {
            q = prepared("INSERT INTO cloud_lists (device_id, kind, synced_at, row_count, items) VALUES (?, ?, ?, ?, ?) "
                         "ON CONFLICT (device_id, kind) DO NOTHING"_L1);
            if (!q)
                return saved;
            q->addBindValue(account);
            q->addBindValue(int(kind));
            q->addBindValue(stamp);
            q->addBindValue(count);
            q->addBindValue(items);
        } else {
            q = prepared("UPDATE cloud_lists SET synced_at = ?, row_count = ?, items = ? "
                         "WHERE device_id = ? AND kind = ? AND synced_at = ?"_L1);
            if (!q)
                return saved;
            q->addBindValue(stamp);
            q->addBindValue(count);
            q->addBindValue(items);
            q->addBindValue(account);
            q->addBindValue(int(kind));
            q->addBindValue(current);
        }
        // One statement: the old list is replaced whole or not at all; an upload's id goes
        // with it in one transaction.
        std::optional<SqlTransaction> tx;
        if (!uploadId.isEmpty()) {
            tx.emplace(db());
            if (!tx->isActive()) {
                m_strError = u"cannot begin a transaction: "_s + db().lastError().text();
                return saved;
            }
        }
        if (!q->exec())
            return fail(*q), saved;
        if (q->numRowsAffected() == 1) {
            if (tx) {
                q->finish();
                // Ids older than a month are forgotten: a client that took longer to ask
                // guesses as it did before the service kept them.
                QSqlQuery *forget = prepared("DELETE FROM cloud_uploads WHERE device_id = ? AND kind = ? "
                                             "AND stored_at < ?"_L1);
                QSqlQuery *u = prepared("INSERT INTO cloud_uploads (device_id, kind, upload_id, stored_at) "
                                        "VALUES (?, ?, ?, ?) ON CONFLICT (device_id, kind, upload_id) DO NOTHING"_L1);
                if (!forget || !u)
                    return saved;
                forget->addBindValue(deviceId);
                forget->addBindValue(int(kind));
                forget->addBindValue(
                    QDateTime::fromString(stamp, Qt::ISODate).addDays(-31).toUTC().toString(Qt::ISODate));
                if (!forget->exec())
                    return fail(*forget), saved;
                u->addBindValue(deviceId);
                u->addBindValue(int(kind));
                u->addBindValue(uploadId);
                u->addBindValue(stamp);
                if (!u->exec())
                    return fail(*u), saved;
                u->finish();
                if (!tx->commit()) {
                    m_strError = u"cannot store the list: "_s + db().lastError().text();
                    return saved;
                }
            }
            saved.ok = true;
            saved.syncedAt = stamp;
            return saved;
        }
        if (!base.isEmpty()) {
            const auto t = listTime(account, kind);
            if (!t)
                return saved;
            saved.conflict = true;
            saved.syncedAt = *t;
            return saved;
        }
    }
    m_strError = u"the list kept changing while it was saved"_s;
    return saved;
}

std::optional<Tip> CloudStore::tip()
{
    QSqlQuery *q = prepared("SELECT title, url, display FROM cloud_tip WHERE id = 1"_L1);
    if (!q)
        return std::nullopt;
    if (!q->exec())
        return fail(*q), std::nullopt;
    Tip t;
    if (q->next()) {
        t.title = q->value(0).toString();
        t.url = q->value(1).toString();
        t.display = q->value(2).toInt() != 0;
    }
    q->finish();
    return t;
}

bool CloudStore::setTip(const Tip &tip)
{
    QMutexLocker writing(m_pWriteLock);
    QSqlQuery *q = prepared("INSERT INTO cloud_tip (id, title, url, display) VALUES (1, ?, ?, ?) "
                            "ON CONFLICT (id) DO UPDATE SET title = excluded.title, url = excluded.url, "
                            "display = excluded.display"_L1);
    if (!q)
        return false;
    q->addBindValue(tip.title);
    q->addBindValue(tip.url);
    q->addBindValue(tip.display ? 1 : 0);
    return q->exec() || fail(*q);
}

bool CloudStore::addFeedback(const QString &deviceId, int type, const QString &userName,
                             const QString &content, const QString &receivedAt)
{
    QMutexLocker writing(m_pWriteLock);
    QSqlQuery *q = prepared("INSERT INTO cloud_feedback (received_at, device_id, type, user_name, content) "
                            "VALUES (?, ?, ?, ?, ?)"_L1);
    if (!q)
        return false;
    q->addBindValue(receivedAt);
    q->addBindValue(deviceId);
    q->addBindValue(type);
    q->addBindValue(userName);
    q->addBindValue(content);
    return q->exec() || fail(*q);
}

std::optional<QList<FeedbackRow>> CloudStore::feedback()
{
    QSqlQuery *q = prepared("SELECT id, received_at, device_id, type, user_name, content FROM cloud_feedback "
                            "ORDER BY id"_L1);
    if (!q)
        return std::nullopt;
    if (!q->exec())
        return fail(*q), std::nullopt;
    QList<FeedbackRow> rows;
    while (q->next()) {
        rows.append({q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toString(),
                     q->value(3).toInt(), q->value(4).toString(), q->value(5).toString()});
    }
    q->finish();
    return rows;
}

std::optional<QList<DeviceRow>> CloudStore::devices()
{
    QSqlQuery *q = prepared(
        "SELECT d.device_id, COALESCE(d.account_id, d.device_id), d.registered_at, d.last_seen, "
        "CASE WHEN d.token_hash IS NULL THEN 0 ELSE 1 END, "
        "n.row_count, n.synced_at, m.row_count, m.synced_at FROM cloud_devices d "
        "LEFT JOIN cloud_lists n ON n.device_id = COALESCE(d.account_id, d.device_id) AND n.kind = 1 "
        "LEFT JOIN cloud_lists m ON m.device_id = COALESCE(d.account_id, d.device_id) AND m.kind = 2 "
        "ORDER BY COALESCE(d.account_id, d.device_id), d.device_id"_L1);
    if (!q)
        return std::nullopt;
    if (!q->exec())
        return fail(*q), std::nullopt;
    QList<DeviceRow> rows;
    while (q->next()) {
        DeviceRow d;
        d.deviceId = q->value(0).toString();
        d.account = q->value(1).toString();
        d.registeredAt = q->value(2).toString();
        d.lastSeen = q->value(3).toString();
        d.tokenBound = q->value(4).toInt() != 0;
        d.notebookRows = q->value(5).isNull() ? -1 : q->value(5).toInt();
        d.notebookSyncedAt = q->value(6).toString();
        d.mywordRows = q->value(7).isNull() ? -1 : q->value(7).toInt();
        d.mywordSyncedAt = q->value(8).toString();
        rows.append(d);
    }
    q->finish();
    return rows;
}

std::optional<QString> CloudStore::accountOf(const QString &deviceId)
{
    m_strError.clear();
    QSqlQuery *q = prepared("SELECT COALESCE(account_id, device_id) FROM cloud_devices WHERE device_id = ?"_L1);
    if (!q)
        return std::nullopt;
    q->addBindValue(deviceId);
    if (!q->exec())
        return fail(*q), std::nullopt;
    std::optional<QString> account;
    if (q->next())
        account = q->value(0).toString();
    q->finish();
    return account;
}

bool CloudStore::resetToken(const QString &deviceId, bool *found)
{
    QMutexLocker writing(m_pWriteLock);
    QSqlQuery *q = prepared("UPDATE cloud_devices SET token_hash = NULL, offered_hash = NULL WHERE device_id = ?"_L1);
    if (!q)
        return false;
    q->addBindValue(deviceId);
    if (!q->exec())
        return fail(*q);
    *found = q->numRowsAffected() > 0;
    return true;
}

std::optional<QString> CloudStore::issueLinkCode(const QString &account, qint64 nowSecs, int seconds)
{
    QMutexLocker writing(m_pWriteLock);
    QSqlQuery *prune = prepared("DELETE FROM cloud_link_codes WHERE expires_at <= ?"_L1);
    if (!prune)
        return std::nullopt;
    prune->addBindValue(nowSecs);
    if (!prune->exec())
        return fail(*prune), std::nullopt;
    QSqlQuery *q = prepared("INSERT INTO cloud_link_codes (code_id, secret_hash, account_key, expires_at, tries) "
                            "VALUES (?, ?, ?, ?, 0) ON CONFLICT (code_id) DO NOTHING"_L1);
    if (!q)
        return std::nullopt;
    const qsizetype letters = qsizetype(sizeof(linkAlphabet)) - 1;
    // The first four characters find the code, the whole code opens it; a first half that
    // another open code holds is drawn again.
    for (int round = 0; round < 16; ++round) {
        QString code;
        for (int i = 0; i < 8; ++i)
            code += QLatin1Char(linkAlphabet[QRandomGenerator::system()->bounded(int(letters))]);
        q->addBindValue(code.left(4));
        q->addBindValue(QString::fromLatin1(tokenHash(code.toLatin1())));
        q->addBindValue(account);
        q->addBindValue(nowSecs + seconds);
        if (!q->exec())
            return fail(*q), std::nullopt;
        if (q->numRowsAffected() == 1)
            return code;
    }
    m_strError = u"no free link code"_s;
    return std::nullopt;
}

CloudStore::Joined CloudStore::join(const QString &deviceId, QByteArrayView token, const QString &code,
                                    qint64 nowSecs, const QString &now)
{
    Joined j;
    QMutexLocker writing(m_pWriteLock);
    QSqlDatabase db = this->db();
    SqlTransaction tx(db);
    if (!tx.isActive()) {
        m_strError = db.lastError().text();
        return j;
    }
    QSqlQuery *find = isPostgres()
        ? prepared("SELECT secret_hash, account_key, expires_at, tries FROM cloud_link_codes WHERE code_id = ? FOR UPDATE"_L1)
        : prepared("SELECT secret_hash, account_key, expires_at, tries FROM cloud_link_codes WHERE code_id = ?"_L1);
    if (!find)
        return j;
    find->addBindValue(code.left(4));
    if (!find->exec())
        return fail(*find), j;
    if (!find->next()) {
        find->finish();
        j.result = Join::WrongCode;
        return j;
    }
    const QByteArray secret = find->value(0).toByteArray();
    const QString account = find->value(1).toString();
    const qint64 expires = find->value(2).toLongLong();
    const int tries = find->value(3).toInt();
    find->finish();
    const auto dropCode = [&]() -> bool {
        QSqlQuery *d = prepared("DELETE FROM cloud_link_codes WHERE code_id = ?"_L1);
        if (!d)
            return false;
        d->addBindValue(code.left(4));
        return d->exec() || fail(*d);
    };
    if (expires <= nowSecs || !sameHash(tokenHash(code.toLatin1()), secret)) {
        // A wrong second half counts against the code; the fifth voids it.
        bool ok = true;
        if (expires <= nowSecs || tries + 1 >= 5) {
            ok = dropCode();
        } else {
            QSqlQuery *t = prepared("UPDATE cloud_link_codes SET tries = tries + 1 WHERE code_id = ?"_L1);
            ok = t && (t->addBindValue(code.left(4)), t->exec() || fail(*t));
        }
        if (!ok || !tx.commit())
            return j;
        j.result = Join::WrongCode;
        return j;
    }

    QSqlQuery *dev = prepared("SELECT token_hash, COALESCE(account_id, device_id) FROM cloud_devices WHERE device_id = ?"_L1);
    if (!dev)
        return j;
    dev->addBindValue(deviceId);
    if (!dev->exec())
        return fail(*dev), j;
    const bool known = dev->next();
    const QByteArray bound = known ? dev->value(0).toByteArray() : QByteArray();
    const QString own = known ? dev->value(1).toString() : QString();
    dev->finish();
    if (!known) {
        j.token = newDeviceToken();
        QSqlQuery *add = prepared("INSERT INTO cloud_devices (device_id, token_hash, offered_hash, device_type, version, "
                                  "registered_at, last_seen, account_id) VALUES (?, ?, NULL, 0, 0, ?, ?, ?)"_L1);
        if (!add)
            return j;
        add->addBindValue(deviceId);
        add->addBindValue(QString::fromLatin1(tokenHash(j.token)));
        add->addBindValue(now);
        add->addBindValue(now);
        add->addBindValue(account);
        if (!add->exec())
            return fail(*add), j;
    } else {
        if (!bound.isEmpty() && (token.isEmpty() || !sameHash(tokenHash(token), bound))) {
            j.result = Join::Refused; // the code stays for the right device
            return j;
        }
        // A device whose token was reset comes back only into its own account: a code of
        // another would hand its id to whoever holds that code.
        if (bound.isEmpty() && own != account) {
            j.result = Join::Refused;
            return j;
        }
        if (own != account) {
            QSqlQuery *others = prepared("SELECT count(*) FROM cloud_devices "
                                         "WHERE COALESCE(account_id, device_id) = ? AND device_id <> ?"_L1);
            if (!others)
                return j;
            others->addBindValue(own);
            others->addBindValue(deviceId);
            if (!others->exec() || !others->next())
                return fail(*others), j;
            const int n = others->value(0).toInt();
            others->finish();
            if (n > 0) {
                j.result = Join::Shared;
                return j;
            }
            // Alone in its account: its own lists give way to the account's.
            QSqlQuery *drop = prepared("DELETE FROM cloud_lists WHERE device_id = ?"_L1);
            QSqlQuery *move = prepared("UPDATE cloud_devices SET account_id = ? WHERE device_id = ?"_L1);
            if (!drop || !move)
                return j;
            drop->addBindValue(own);
            move->addBindValue(account);
            move->addBindValue(deviceId);
            if (!drop->exec())
                return fail(*drop), j;
            if (!move->exec())
                return fail(*move), j;
        }
        if (bound.isEmpty()) {
            // A device whose token was reset comes back in with a fresh one.
            j.token = newDeviceToken();
            QSqlQuery *bind = prepared("UPDATE cloud_devices SET token_hash = ?, last_seen = ? WHERE device_id = ?"_L1);
            if (!bind)
                return j;
            bind->addBindValue(QString::fromLatin1(tokenHash(j.token)));
            bind->addBindValue(now);
            bind->addBindValue(deviceId);
            if (!bind->exec())
                return fail(*bind), j;
        }
    }
    if (!dropCode() || !tx.commit()) {
        j.token.clear();
        return j;
    }
    j.result = Join::Linked;
    return j;
}

bool CloudStore::unlink(const QString &deviceId, bool *found)
{
    *found = false;
    const auto own = accountOf(deviceId);
    if (!own)
        return m_strError.isEmpty();
    QMutexLocker writing(m_pWriteLock);
    QSqlQuery *others = prepared("SELECT count(*) FROM cloud_devices "
                                 "WHERE COALESCE(account_id, device_id) = ? AND device_id <> ?"_L1);
    if (!others)
        return false;
    others->addBindValue(*own);
    others->addBindValue(deviceId);
    if (!others->exec() || !others->next())
        return fail(*others);
    const int n = others->value(0).toInt();
    others->finish();
    if (n == 0)
        return true; // alone: nothing to leave
    QSqlQuery *move = prepared("UPDATE cloud_devices SET account_id = ? WHERE device_id = ?"_L1);
    if (!move)
        return false;
    move->addBindValue(freshAccountKey());
    move->addBindValue(deviceId);
    if (!move->exec())
        return fail(*move);
    *found = true;
    return true;
}

} // namespace cloud

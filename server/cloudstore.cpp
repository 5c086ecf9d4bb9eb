#include "cloudstore.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <QVariant>

#include "words/sqltransaction.h"

#include <map>

using namespace Qt::StringLiterals;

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
    m_queries.clear();
    if (QSqlDatabase::contains(m_strConnection)) {
        QSqlDatabase::database(m_strConnection, false).close();
        QSqlDatabase::removeDatabase(m_strConnection);
    }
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
} // namespace

bool CloudStore::open(const StoreTarget &target)
{
    m_target = target;
    if (target.kind == StoreTarget::Kind::Sqlite)
        m_pWriteLock = sqliteWriteLock(target.path);
    QSqlDatabase db;
    if (target.kind == StoreTarget::Kind::Sqlite) {
        const QFileInfo file(target.path);
        if (!QDir().mkpath(file.absolutePath())) {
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
        db.setConnectOptions(u"connect_timeout=10"_s);
    }
    if (!db.open()) {
        m_strError = u"cannot open %1: %2"_s.arg(target.display(), db.lastError().text());
        return false;
    }
    if (target.kind == StoreTarget::Kind::Sqlite) {
        QSqlQuery q(db);
        // Several worker connections share the file: readers never wait for the writer.
        if (!q.exec(u"PRAGMA journal_mode=WAL"_s) || !q.exec(u"PRAGMA synchronous=NORMAL"_s))
            return fail(q);
    }
    return createSchema();
}

bool CloudStore::leaveCheckpoints()
{
    if (isPostgres())
        return true;
    QSqlQuery q(QSqlDatabase::database(m_strConnection, false));
    return q.exec(u"PRAGMA wal_autocheckpoint=0"_s) || fail(q);
}

bool CloudStore::checkpoint()
{
    if (isPostgres())
        return true;
    QSqlQuery q(QSqlDatabase::database(m_strConnection, false));
    return q.exec(u"PRAGMA wal_checkpoint(PASSIVE)"_s) || fail(q);
}

bool CloudStore::createSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    SqlTransaction tx(db);
    QSqlQuery q(db);
    const bool pg = isPostgres();
    // Two processes starting at once on one database must not both create the tables.
    if (pg && !q.exec(u"SELECT pg_advisory_xact_lock(710301)"_s))
        return fail(q);
    const QString autoId = pg ? u"BIGSERIAL PRIMARY KEY"_s : u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    const QStringList ddl{
        u"CREATE TABLE IF NOT EXISTS cloud_devices (device_id TEXT PRIMARY KEY, token_hash TEXT, "
        "offered_hash TEXT, device_type INTEGER NOT NULL, version INTEGER NOT NULL, "
        "registered_at TEXT NOT NULL, last_seen TEXT NOT NULL)"_s,
        u"CREATE TABLE IF NOT EXISTS cloud_lists (device_id TEXT NOT NULL, kind INTEGER NOT NULL, "
        "synced_at TEXT NOT NULL, row_count INTEGER NOT NULL, items TEXT NOT NULL, "
        "PRIMARY KEY (device_id, kind))"_s,
        u"CREATE TABLE IF NOT EXISTS cloud_tip (id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
        "url TEXT NOT NULL, display INTEGER NOT NULL)"_s,
        u"CREATE TABLE IF NOT EXISTS cloud_feedback (id %1, received_at TEXT NOT NULL, "
        "device_id TEXT NOT NULL, type INTEGER NOT NULL, user_name TEXT NOT NULL, "
        "content TEXT NOT NULL)"_s.arg(autoId),
    };
    for (const QString &sql : ddl) {
        if (!q.exec(sql))
            return fail(q);
    }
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
    auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_strConnection, false));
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
        m_strError = QSqlDatabase::database(m_strConnection, false).lastError().text();
    return false;
}

CloudStore::Access CloudStore::authorize(const QString &deviceId, QByteArrayView token)
{
    QSqlQuery *q = prepared("SELECT token_hash, offered_hash FROM cloud_devices WHERE device_id = ?"_L1);
    if (!q)
        return Access::Failed;
    q->addBindValue(deviceId);
    if (!q->exec())
        return fail(*q), Access::Failed;
    if (!q->next()) {
        q->finish();
        return Access::Unknown;
    }
    const QByteArray bound = q->value(0).toByteArray();
    const QByteArray offered = q->value(1).toByteArray();
    q->finish();
    if (!bound.isEmpty())
        return !token.isEmpty() && sameHash(tokenHash(token), bound) ? Access::Granted : Access::Refused;
    if (token.isEmpty())
        return Access::Legacy;
    const QByteArray hash = tokenHash(token);
    if (offered.isEmpty() || !sameHash(hash, offered))
        return Access::Refused;
    // The device shows it kept the offered token: from now on it is required.
    QMutexLocker writing(m_pWriteLock);
    QSqlQuery *bind = prepared("UPDATE cloud_devices SET token_hash = offered_hash, offered_hash = NULL "
                               "WHERE device_id = ? AND token_hash IS NULL AND offered_hash = ?"_L1);
    if (!bind)
        return Access::Failed;
    bind->addBindValue(deviceId);
    bind->addBindValue(QString::fromLatin1(hash));
    if (!bind->exec())
        return fail(*bind), Access::Failed;
    if (bind->numRowsAffected() == 1)
        return Access::Granted;
    // Bound meanwhile by another request: judge again against what is bound now.
    writing.unlock();
    return authorize(deviceId, token);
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
    // Unknown or no token bound yet: offer a fresh one, unless a token got bound meanwhile.
    const QByteArray fresh = newDeviceToken();
    QSqlQuery *q = prepared(
        "INSERT INTO cloud_devices (device_id, token_hash, offered_hash, device_type, version, "
        "registered_at, last_seen) VALUES (?, NULL, ?, ?, ?, ?, ?) "
        "ON CONFLICT (device_id) DO UPDATE SET offered_hash = excluded.offered_hash, "
        "device_type = excluded.device_type, version = excluded.version, last_seen = excluded.last_seen "
        "WHERE cloud_devices.token_hash IS NULL RETURNING device_id"_L1);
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
    const bool offered = q->next();
    q->finish();
    if (!offered) {
        r.access = Access::Refused;
        return r;
    }
    r.token = fresh;
    return r;
}

std::optional<StoredList> CloudStore::list(const QString &deviceId, ListKind kind)
{
    QSqlQuery *q = prepared("SELECT synced_at, items, row_count FROM cloud_lists WHERE device_id = ? AND kind = ?"_L1);
    if (!q)
        return std::nullopt;
    q->addBindValue(deviceId);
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

CloudStore::Access CloudStore::authorizedList(const QString &deviceId, QByteArrayView token, ListKind kind,
                                              bool withItems, StoredList *out)
{
    QSqlQuery *q = withItems
        ? prepared("SELECT d.token_hash, d.offered_hash, l.synced_at, l.items, l.row_count "
                   "FROM cloud_devices d LEFT JOIN cloud_lists l ON l.device_id = d.device_id AND l.kind = ? "
                   "WHERE d.device_id = ?"_L1)
        : prepared("SELECT d.token_hash, d.offered_hash, l.synced_at, NULL, l.row_count "
                   "FROM cloud_devices d LEFT JOIN cloud_lists l ON l.device_id = d.device_id AND l.kind = ? "
                   "WHERE d.device_id = ?"_L1);
    if (!q)
        return Access::Failed;
    q->addBindValue(int(kind));
    q->addBindValue(deviceId);
    if (!q->exec())
        return fail(*q), Access::Failed;
    if (!q->next()) {
        q->finish();
        return Access::Unknown;
    }
    const QByteArray bound = q->value(0).toByteArray();
    Access access = Access::Refused;
    if (!bound.isEmpty())
        access = !token.isEmpty() && sameHash(tokenHash(token), bound) ? Access::Granted : Access::Refused;
    else if (token.isEmpty())
        access = Access::Legacy;
    else
        access = Access::Failed; // an offered token: bound by authorize() below
    if (access == Access::Granted || access == Access::Legacy) {
        *out = StoredList();
        if (q->value(2).isNull()) {
            out->itemsJson = "[]";
        } else {
            out->syncedAt = q->value(2).toString();
            out->itemsJson = withItems ? q->value(3).toByteArray() : QByteArray();
            out->count = q->value(4).toInt();
        }
    }
    q->finish();
    if (access != Access::Failed)
        return access;
    access = authorize(deviceId, token);
    if (access != Access::Granted && access != Access::Legacy)
        return access;
    const auto l = list(deviceId, kind);
    if (!l)
        return Access::Failed;
    *out = *l;
    return access;
}

bool CloudStore::saveList(const QString &deviceId, ListKind kind, const QByteArray &itemsJson, int count,
                          const QString &syncedAt)
{
    QMutexLocker writing(m_pWriteLock);
    QSqlQuery *q = prepared(
        "INSERT INTO cloud_lists (device_id, kind, synced_at, row_count, items) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (device_id, kind) DO UPDATE SET synced_at = excluded.synced_at, "
        "row_count = excluded.row_count, items = excluded.items"_L1);
    if (!q)
        return false;
    q->addBindValue(deviceId);
    q->addBindValue(int(kind));
    q->addBindValue(syncedAt);
    q->addBindValue(count);
    if (isPostgres())
        q->addBindValue(QString::fromUtf8(itemsJson));
    else
        q->addBindValue(itemsJson);
    // One statement: the old list is replaced whole or not at all.
    if (!q->exec())
        return fail(*q);
    return true;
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
        "SELECT d.device_id, d.registered_at, d.last_seen, "
        "CASE WHEN d.token_hash IS NULL THEN 0 ELSE 1 END, "
        "n.row_count, n.synced_at, m.row_count, m.synced_at FROM cloud_devices d "
        "LEFT JOIN cloud_lists n ON n.device_id = d.device_id AND n.kind = 1 "
        "LEFT JOIN cloud_lists m ON m.device_id = d.device_id AND m.kind = 2 "
        "ORDER BY d.device_id"_L1);
    if (!q)
        return std::nullopt;
    if (!q->exec())
        return fail(*q), std::nullopt;
    QList<DeviceRow> rows;
    while (q->next()) {
        DeviceRow d;
        d.deviceId = q->value(0).toString();
        d.registeredAt = q->value(1).toString();
        d.lastSeen = q->value(2).toString();
        d.tokenBound = q->value(3).toInt() != 0;
        d.notebookRows = q->value(4).isNull() ? -1 : q->value(4).toInt();
        d.notebookSyncedAt = q->value(5).toString();
        d.mywordRows = q->value(6).isNull() ? -1 : q->value(6).toInt();
        d.mywordSyncedAt = q->value(7).toString();
        rows.append(d);
    }
    q->finish();
    return rows;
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

} // namespace cloud

#pragma once
// A write transaction on a database connection that rolls back unless committed. On
// SQLite it takes the write lock first ("BEGIN IMMEDIATE"), and every wait for a lock
// held elsewhere counts against one deadline, SqlWriteWaitMs() from its start, where the
// connection waits by our rule (dict/dbaccess.h); it then fails as busy.

#include <chrono>
#include <optional>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

// The longest a write transaction waits, in all, for another program's write to end:
// 10 s, or ZNDDICT_WRITE_WAIT_MS (tests).
inline int SqlWriteWaitMs()
{
    static const int wait = [] {
        bool ok = false;
        const int fromEnv = qEnvironmentVariableIntValue("ZNDDICT_WRITE_WAIT_MS", &ok);
        return ok && fromEnv >= 0 ? fromEnv : 10000;
    }();
    return wait;
}

// When this thread's write transaction gives up waiting; none outside one.
inline thread_local std::optional<std::chrono::steady_clock::time_point> t_sqlWriteDeadline;

class SqlTransaction
{
public:
    explicit SqlTransaction(QSqlDatabase db)
        : m_db(db)
        , m_bActive(begin())
    {
    }
    ~SqlTransaction()
    {
        if (m_bActive)
            m_db.rollback();
        t_sqlWriteDeadline.reset();
    }
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    [[nodiscard]] bool isActive() const { return m_bActive; }
    [[nodiscard]] bool commit()
    {
        if (!m_bActive)
            return false;
        m_bActive = false;
        const bool done = m_db.commit();
        if (!done) {
            m_error = m_db.lastError();
            m_db.rollback();
        }
        t_sqlWriteDeadline.reset();
        return done;
    }
    // Why it could not begin or commit.
    [[nodiscard]] const QSqlError &error() const { return m_error; }

private:
    bool begin()
    {
        if (!m_db.isOpen() || m_db.driverName() != QLatin1String("QSQLITE")) {
            const bool begun = m_db.transaction();
            if (!begun)
                m_error = m_db.lastError();
            return begun;
        }
        t_sqlWriteDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SqlWriteWaitMs());
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return true;
        m_error = q.lastError();
        t_sqlWriteDeadline.reset();
        return false;
    }

    QSqlDatabase m_db;
    QSqlError m_error;
    bool m_bActive;
};

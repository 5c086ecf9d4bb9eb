#include "sqlitestatement.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

sqlite3 *sqliteConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

SqliteStatement::SqliteStatement(sqlite3 *connection, const QString &sql)
    : m_db(connection)
{
    if (!connection)
        return;
    if (sqlite3_prepare16_v2(connection, sql.utf16(), int(sql.size() * 2), &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(int index, qint64 value)
{
    if (m_stmt && sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_failed = true;
}

void SqliteStatement::bindText(int index, QStringView text)
{
    if (!m_stmt)
        return;
    const int rc = text.isNull() ? sqlite3_bind_null(m_stmt, index)
                                 : sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_failed = true;
}

void SqliteStatement::bindUtf8(int index, const char *text, int size)
{
    if (m_stmt && sqlite3_bind_text(m_stmt, index, text, size, SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
}

void SqliteStatement::bindNull(int index)
{
    if (m_stmt && sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_failed = true;
}

bool SqliteStatement::run()
{
    if (!ok())
        return false;
    const int rc = sqlite3_step(m_stmt);
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        m_failed = true;
    return !m_failed;
}

bool SqliteStatement::next()
{
    if (!ok())
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_failed = true;
    return rc == SQLITE_ROW;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString SqliteStatement::text(int column) const
{
    const void *text = sqlite3_column_text16(m_stmt, column);
    if (!text)
        return QString();
    return QString(reinterpret_cast<const QChar *>(text), sqlite3_column_bytes16(m_stmt, column) / 2);
}

QByteArrayView SqliteStatement::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

QString SqliteStatement::error() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no SQLite connection");
}

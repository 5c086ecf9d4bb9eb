#pragma once
// A statement on the SQLite connection under a Qt connection, for the index's bulk rows:
// it binds and reads values where SQLite keeps them, without a QVariant or a placeholder
// name per value (Qt's binding cost more than the insert itself). It runs inside whatever
// transaction the Qt connection has open.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

struct sqlite3;
struct sqlite3_stmt;
class QSqlDatabase;

// The SQLite connection under a QSQLITE connection, or null (another driver, closed).
sqlite3 *sqliteConnection(const QSqlDatabase &db);

class SqliteStatement
{
public:
    // Prepares `sql` on `connection` (null gives a statement that is not ok()).
    SqliteStatement(sqlite3 *connection, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    [[nodiscard]] bool ok() const { return m_stmt != nullptr && !m_failed; }
    // Placeholders count from 1. A null text binds NULL, an empty one an empty text.
    void bind(int index, qint64 value);
    void bindText(int index, QStringView text);
    // UTF-8 (or ASCII) bytes; a null pointer binds NULL.
    void bindUtf8(int index, const char *text, int size);
    void bindNull(int index);
    // Runs an insert or update to its end and makes the statement ready for the next
    // values; false on an error (error() tells).
    [[nodiscard]] bool run();
    // The next row of a query; false at the end or on an error (failed() tells).
    bool next();
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] qint64 integer(int column) const;
    [[nodiscard]] QString text(int column) const;
    // The column's UTF-8 bytes where SQLite keeps them, until the next step; null for NULL.
    [[nodiscard]] QByteArrayView utf8(int column) const;
    [[nodiscard]] QString error() const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
};

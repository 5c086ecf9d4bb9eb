#pragma once
// A transaction on a database connection that rolls back unless committed.

#include <QSqlDatabase>

class SqlTransaction
{
public:
    explicit SqlTransaction(QSqlDatabase db)
        : m_db(db)
        , m_bActive(db.transaction())
    {
    }
    ~SqlTransaction()
    {
        if (m_bActive)
            m_db.rollback();
    }
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    [[nodiscard]] bool isActive() const { return m_bActive; }
    [[nodiscard]] bool commit()
    {
        if (!m_bActive)
            return false;
        m_bActive = false;
        if (m_db.commit())
            return true;
        m_db.rollback();
        return false;
    }

private:
    QSqlDatabase m_db;
    bool m_bActive;
};

#include "quran/dbindexbase.h"
#include "app/logging.h"

#include <QDir>
#include <QSqlQuery>

CDBIndexBase::CDBIndexBase(const QString &dataFolder)
    : m_strDataPath(dataFolder)
{
    while (m_strDataPath.size() > 1 && (m_strDataPath.endsWith(QLatin1Char('/')) || m_strDataPath.endsWith(QLatin1Char('\\'))))
        m_strDataPath.chop(1);
}

QString CDBIndexBase::DatabasePath() const
{
    return m_strDataPath + QStringLiteral("/znddict.znd");
}

void CDBIndexBase::TuneConnection(QSqlDatabase db)
{
    // A search reads a whole text column of every verse (about 10 MB of stored text): its
    // pages stay in the connection's cache. The file is not mapped: the dictionary's
    // lookups share the connection, and every page of the index they touched would stay
    // in the window's memory (a mapped page counts as the process's own).
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA mmap_size=0"));
    q.exec(QStringLiteral("PRAGMA cache_size=-16384"));
}

int CDBIndexBase::Open()
{
    const QString path = DatabasePath();
    qCDebug(lcQuran) << "database:" << path;
    const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
    // The dictionary index registers the same file on the same connection. Replacing an
    // open registration of that file would cut off every handle still held on it, so it
    // is reused as it stands.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase current = QSqlDatabase::database(name, false);
        if (current.driverName() == QLatin1String("QSQLITE")
            && QDir::cleanPath(current.databaseName()) == QDir::cleanPath(path)
            && (current.isOpen() || current.open())) {
            m_db = current;
            TuneConnection(m_db);
            return QuranOk;
        }
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        qCDebug(lcQuran) << "can't open the database for zindar";
        return QuranNotFound;
    }
    TuneConnection(m_db);
    return QuranOk;
}

#include "dict/dictrebuildjob.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

CDictRebuildJob::CDictRebuildJob(QObject *parent)
    : QObject(parent)
{
}

CDictRebuildJob::~CDictRebuildJob()
{
    if (m_pThread) {
        Cancel();
        m_pThread->wait();
        delete m_pThread;
    }
}

bool CDictRebuildJob::Start(const QVector<DictInfo> &list, const QString &dataDir)
{
    if (m_pThread)
        return false;
    m_bCancel = false;
    const QString connection = QStringLiteral("znd_rebuild_%1").arg(quintptr(this), 0, 16);
    m_pThread = QThread::create([this, list, dataDir, connection] {
        {
            CDictIndexSql index(dataDir, connection);
            // The new tables stay in memory until the commit: no page of the old index
            // is replaced while others still read it.
            QSqlQuery(QSqlDatabase::database(connection)).exec(QStringLiteral("PRAGMA cache_spill=OFF"));
            index.Load(); // the stop words
            bool rebuilt = false;
            m_nResult = UpdateIndex(
                index, list, dataDir, [this](const RebuildProgress &p) { emit progress(p); }, &m_bCancel, &rebuilt);
            m_bRebuilt = rebuilt;
        }
        QSqlDatabase::removeDatabase(connection);
    });
    connect(m_pThread, &QThread::finished, this, [this] {
        m_pThread->wait();
        delete m_pThread;
        m_pThread = nullptr;
        emit finished(m_nResult);
    });
    m_pThread->start();
    return true;
}

void CDictRebuildJob::Cancel()
{
    m_bCancel = true;
}

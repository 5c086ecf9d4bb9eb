#include "dictrebuildjob.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include "dbschema.h"
#include "dictcode.h"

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
    const int cacheKib = m_nCacheKib;
    m_pThread = QThread::create([this, list, dataDir, connection, cacheKib] {
        {
            CDictIndexSql index(dataDir, connection);
            QSqlDatabase db = QSqlDatabase::database(connection);
            QSqlQuery q(db);
            // Once the page cache is full the pages of the new index go to the write-ahead
            // log, where no reader looks before the commit: the old index stays readable on
            // every other connection and the memory does not grow with the index.
            const bool log = index.Status() == DictCode::Ok && UseWriteAheadLog(db);
            if (log) {
                q.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKib));
            } else {
                // With the rollback journal a page written before the commit would lock
                // every reader out until then: the new tables stay in memory instead.
                q.exec(QStringLiteral("PRAGMA cache_spill=OFF"));
            }
            index.Load(); // the stop words
            bool rebuilt = false;
            m_nResult = UpdateIndex(
                index, list, dataDir, [this](const RebuildProgress &p) { emit progress(p); }, &m_bCancel, &rebuilt);
            m_bRebuilt = rebuilt;
            if (log) {
                // The new index goes from the log into the file here, off the GUI thread,
                // and the log is emptied.
                q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                q.finish();
            }
            // The build's temporary tables go with the connection, without being dropped
            // row by row first.
            db.close();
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

void CDictRebuildJob::SetCacheSize(int kib)
{
    m_nCacheKib = qMax(64, kib);
}

void CDictRebuildJob::Cancel()
{
    m_bCancel = true;
}

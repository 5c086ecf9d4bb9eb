#pragma once
// The index update off the GUI thread: UpdateIndex (only the dictionaries that changed,
// or a whole rebuild when it needs one) in a thread of its own, on a database connection
// of its own, with progress and the result reported by signal.
// Until the new index is committed the old one stays readable on every other
// connection, so lookups go on meanwhile; Cancel before the write leaves it untouched.
// The job puts the file in write-ahead log mode ("znddict.znd-wal", see
// UseWriteAheadLog), so its memory stays bounded by its page cache whatever the size of
// the index. The file goes back to the rollback journal when the job's connection is
// the last one open, else when the last one leaves it (the program does at exit).
//
//   auto *job = new CDictRebuildJob(this);
//   connect(job, &CDictRebuildJob::finished, this, [](int code) { ... });
//   job->Start(list, dataDir);

#include <atomic>

#include <QObject>
#include <QVector>

#include "dictrebuild.h"

class QThread;

class CDictRebuildJob : public QObject
{
    Q_OBJECT
public:
    explicit CDictRebuildJob(QObject *parent = nullptr);
    // Cancels a running rebuild and waits for its thread.
    ~CDictRebuildJob() override;

    // The most memory the job's connection keeps of the database's pages (KiB, at least
    // 64), for the next Start.
    void SetCacheSize(int kib);
    // Starts the rebuild of `list`; false when one is running already.
    bool Start(const QVector<DictInfo> &list, const QString &dataDir);
    // Asks the running rebuild to stop; it ends with finished(-413) unless it is
    // already writing the index.
    void Cancel();
    [[nodiscard]] bool IsRunning() const { return m_pThread != nullptr; }
    // Whether the last run rebuilt the whole index (false: it updated the dictionaries
    // that changed).
    [[nodiscard]] bool LastRunRebuilt() const { return m_bRebuilt; }

signals:
    // Delivered on the job's thread (the GUI thread).
    void progress(const RebuildProgress &p);
    // 0, -413 cancelled, or the negative code of the write (index unchanged).
    void finished(int code);

private:
    QThread *m_pThread = nullptr;
    int m_nCacheKib = 8192;
    std::atomic<bool> m_bCancel{false};
    std::atomic<int> m_nResult{0};
    std::atomic<bool> m_bRebuilt{false};
};

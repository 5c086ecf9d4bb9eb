#include "datafilejournal.h"
#include "dbaccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "dictcode.h"
#include "dictdata.h"
#include "dictindexsql.h"

namespace {
const QString kDataExt = QStringLiteral(".zndd");

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == qint64(::getpid()))
        return false; // our own rows are ours to settle
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The file and what an interrupted atomic write (QSaveFile) may have left beside it.
void removeDataFile(const QString &dataDir, const QString &file)
{
    const QString name = file + kDataExt;
    QDir dir(dataDir);
    dir.remove(name);
    const QStringList all = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : all) {
        if (f.startsWith(name + QLatin1Char('.')) && f.size() == name.size() + 7)
            dir.remove(f);
    }
}
} // namespace

int NotePendingDataFile(const QString &file)
{
    QSqlQuery q(QSqlDatabase::database());
    if (!q.prepare(QStringLiteral("insert into dictfile_pending(file, pid) values(?, ?)")))
        return LastWriteErrorCode(QSqlDatabase::database());
    q.bindValue(0, file);
    q.bindValue(1, qlonglong(::getpid()));
    return q.exec() ? DictCode::Ok : LastWriteErrorCode(QSqlDatabase::database());
}

QStringList RemoveUnlistedDataFiles(const QString &dataDir)
{
    QStringList removed;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.isOpen())
        return removed;
    QSet<QString> listed;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select file from dictmgr")))
            return removed;
        while (q.next())
            listed.insert(q.value(0).toString());
    }
    struct Row
    {
        qlonglong rowid;
        QString file;
        qint64 pid;
    };
    QVector<Row> rows;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select rowid, file, pid from dictfile_pending")))
            return removed;
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong()});
    }
    QSqlQuery del(db);
    del.prepare(QStringLiteral("delete from dictfile_pending where rowid = ?"));
    bool busy = false;
    for (const Row &r : std::as_const(rows)) {
        if (processRuns(r.pid))
            continue;
        if (!listed.contains(r.file) && IsSafeDictFileName(r.file)) {
            removeDataFile(dataDir, r.file);
            removed.append(r.file);
        }
        // Busy (another writer): the files go now, the next open forgets the rows.
        if (!busy) {
            del.bindValue(0, r.rowid);
            busy = !del.exec();
        }
    }
    // Conversions a stopped process left half written ("<pid>-XXXXXX.part").
    const QStringList parts = QDir(dataDir).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    for (const QString &f : parts) {
        bool ok = false;
        const qint64 pid = f.section(u'-', 0, 0).toLongLong(&ok);
        if (ok && (pid == qint64(::getpid()) || processRuns(pid)))
            continue;
        if (QFile::remove(QDir(dataDir).filePath(f)))
            removed.append(f);
    }
    if (!removed.isEmpty())
        qDebug() << "data files left by a stopped install removed:" << removed;
    return removed;
}

QString FreshDataFileName(const QString &dataDir, const QString &base, const QVector<DictInfo> &list)
{
    QSet<QString> taken;
    for (const DictInfo &d : list)
        taken.insert(d.file);
    QString name = base;
    for (int n = 1; taken.contains(name) || QFileInfo::exists(dataDir + QLatin1Char('/') + name + kDataExt); ++n)
        name = base + QLatin1Char('.') + QString::number(n);
    return name;
}

QStringList UnlistedDataFiles(const QString &dataDir, const QVector<DictInfo> &list)
{
    QSet<QString> listed;
    for (const DictInfo &d : list)
        listed.insert(d.file);
    QStringList out;
    const QStringList files = QDir(dataDir).entryList({QStringLiteral("*.zndd")}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        const QString base = f.chopped(kDataExt.size());
        if (!listed.contains(base))
            out.append(base);
    }
    return out;
}

// The manager's background rebuild beside the window's connection: with a page cache far
// smaller than the new index, the window goes on reading the old index until the commit
// and the new one after it; the last connection puts the file back in rollback mode.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "dbschema.h"
#include "dictindexsql.h"
#include "dictrebuild.h"
#include "dictrebuildjob.h"
#include "dictfixtures.h"

namespace {
DictInfo info(const DictHeader &h, int status = 0)
{
    return DictInfo{int(h.dictId), int(h.type), h.name, h.fileName, status};
}

bool writeWords(const QString &dir, const DictHeader &h, const QString &prefix, int count)
{
    QVector<DictItem> items;
    for (int i = 0; i < count; ++i)
        items.append(Fixture::entry(prefix + QString::number(i), QStringLiteral("meaning %1").arg(i)));
    return Fixture::writeData(dir, h, items);
}

QString journalMode(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() ? q.value(0).toString() : QString();
}
} // namespace

class TestDictRebuildJob : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection)); }

    // The job replaces an index of "old…" words by one of "fresh…" words (the old
    // dictionary stays first, disabled, so the index key is the same), spilling its
    // pages long before the commit. Every read on the window's connection meanwhile
    // sees one whole index, the old one as long as the job's pages are unwritten.
    void windowReadsOldIndexWhileJobSpills()
    {
        QTemporaryDir dir;
        const DictHeader old = Fixture::header(101, DictTypeEnglish, QStringLiteral("old"));
        const DictHeader fresh = Fixture::header(202, DictTypeEnglish, QStringLiteral("fresh"));
        QVERIFY(writeWords(dir.path(), old, QStringLiteral("old"), 200));
        QVERIFY(writeWords(dir.path(), fresh, QStringLiteral("fresh"), 40000));
        CDictIndexSql window(dir.path());
        QCOMPARE(RebuildIndex(window, {info(old)}, dir.path()), 0);
        window.Load();
        QVERIFY(window.LookupExact(QStringLiteral("old7")) > 0);
        const QString log = window.DatabasePath() + QStringLiteral("-wal");

        CDictRebuildJob job;
        job.SetCacheSize(64);
        QSignalSpy finished(&job, &CDictRebuildJob::finished);
        QVERIFY(job.Start({info(old, 1), info(fresh)}, dir.path()));
        int before = 0, after = 0, whileSpilled = 0;
        QSqlDatabase db = QSqlDatabase::database();
        while (finished.isEmpty()) {
            const bool spilled = QFileInfo(log).size() > 0;
            QVERIFY(db.transaction()); // both words from one state of the file
            const bool oldSeen = window.LookupExact(QStringLiteral("old7")) > 0;
            const bool freshSeen = window.LookupExact(QStringLiteral("fresh39999")) > 0;
            QVERIFY(db.commit());
            QVERIFY2(oldSeen != freshSeen, "a read failed or saw part of the new index");
            (oldSeen ? before : after)++;
            if (oldSeen && spilled)
                ++whileSpilled;
            QCoreApplication::processEvents();
        }
        QCOMPARE(finished.first().first().toInt(), 0);
        QVERIFY(before > 0);
        QVERIFY2(whileSpilled > 0, "no read while the job's pages were in the log");

        window.Load();
        QCOMPARE(window.LookupExact(QStringLiteral("old7")), -1);
        QVERIFY(window.LookupExact(QStringLiteral("fresh39999")) > 0);
        QCOMPARE(window.DictList().size(), 2);
        QCOMPARE(QFileInfo(log).size(), 0); // checkpointed by the job
        // The file stays in the log's mode: readers and writers never wait for each other.
        QCOMPARE(journalMode(QSqlDatabase::database()), QStringLiteral("wal"));
    }

    // Alone on the file, the job leaves no log behind; the file stays in the log's mode.
    void jobAloneLeavesTheLog()
    {
        QTemporaryDir dir;
        const DictHeader fresh = Fixture::header(202, DictTypeEnglish, QStringLiteral("fresh"));
        QVERIFY(writeWords(dir.path(), fresh, QStringLiteral("fresh"), 100));
        CDictRebuildJob job;
        QSignalSpy finished(&job, &CDictRebuildJob::finished);
        QVERIFY(job.Start({info(fresh)}, dir.path()));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toInt(), 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("znddict.znd-wal"))));
        CDictIndexSql window(dir.path());
        window.Load();
        QCOMPARE(journalMode(QSqlDatabase::database()), QStringLiteral("wal"));
        // The window's writes (history while typing) wait for no disk sync.
        QSqlQuery sync(QSqlDatabase::database());
        QVERIFY(sync.exec(QStringLiteral("PRAGMA synchronous")) && sync.next());
        QCOMPARE(sync.value(0).toInt(), 1);
        QVERIFY(window.LookupExact(QStringLiteral("fresh99")) > 0);
    }
};

ZND_TEST_GUILESS_MAIN(TestDictRebuildJob)
#include "tst_dictrebuildjob.moc"

// zndtool on a full disk and on a read-only data folder: a clear message, a non-zero exit,
// and the installation as it was. The full disk is a small tmpfs, mounted only when the
// test runs as root and may mount; otherwise that case is skipped.

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

#include "common/zndtest.h"
#include "importfixtures.h"

namespace {
using namespace ImportFixtures;

struct Run
{
    int code = -1;
    QString out;
};

Run zndtool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZNDTOOL_PATH), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const QByteArray kSmall = "書 书 [shu1] /book/letter/\n中文 中文 [Zhong1 wen2] /Chinese language/\n";

// A source whose data file takes a few hundred kilobytes.
QByteArray bigSource()
{
    QByteArray s;
    for (int i = 0; i < 4000; ++i)
        s += "字" + QByteArray::number(i) + " 字" + QByteArray::number(i) + " [zi4] /meaning number " +
             QByteArray::number(i) + " of a source too large for the disk/\n";
    return s;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder made read-only: as root (who writes through permissions) a tmpfs mounted
// for the test and remounted read-only, else the folder's and the given files' write
// permission taken away. Unmounted or made writable again when it goes.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &mnt)
        : m_mnt(mnt)
    {
        QDir().mkpath(mnt);
        m_ready = !m_root || run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                            QStringLiteral("-o"), QStringLiteral("size=4m"),
                                                            QStringLiteral("tmpfs"), mnt});
    }
    ~ReadOnlyFolder()
    {
        if (m_root && m_ready)
            run(QStringLiteral("umount"), {m_mnt});
        for (const QString &f : std::as_const(m_locked))
            QFile::setPermissions(f, QFileInfo(f).isDir() ? rwx : rw);
    }
    bool ready() const { return m_ready; }
    bool root() const { return m_root; }
    // data (inside the mount) and files in it made read-only.
    bool makeReadOnly(const QString &data, const QStringList &files = {})
    {
        if (m_root)
            return run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_mnt});
        m_locked = QStringList{data} + files;
        bool ok = true;
        for (const QString &f : std::as_const(m_locked))
            ok = QFile::setPermissions(f, QFileInfo(f).isDir() ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                               : QFileDevice::ReadOwner)
                 && ok;
        return ok;
    }

private:
    static constexpr QFileDevice::Permissions rwx = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    static constexpr QFileDevice::Permissions rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QString m_mnt;
    bool m_root = ::geteuid() == 0;
    bool m_ready = false;
    QStringList m_locked;
};

QStringList dataFiles(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.zndd*")}, QDir::Files | QDir::Hidden);
}
} // namespace

class TestStorageFaults : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // An installation with the small dictionary in dir.
    void install(const QString &dir)
    {
        const Run r = zndtool({QStringLiteral("import-cedict"), dir, path("small.u8"), QStringLiteral("--name"),
                               QStringLiteral("CEDICT")});
        QVERIFY2(r.code == 0, qPrintable(r.out));
    }
    // The state a failed import must leave: the dictionary listed, its file, its words.
    void unchanged(const QString &dir, const QStringList &files)
    {
        QCOMPARE(dataFiles(dir), files);
        const Run list = zndtool({QStringLiteral("list"), dir});
        QCOMPARE(list.code, 0);
        QCOMPARE(list.out.count(QLatin1String(".zndd")), 1);
        QVERIFY2(zndtool({QStringLiteral("lookup"), dir, QStringLiteral("book")}).out.contains(QStringLiteral("书")),
                 "the installed dictionary must still answer");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(writeFile(path("small.u8"), kSmall));
        QVERIFY(writeFile(path("big.u8"), bigSource()));
    }

    void fullDisk()
    {
        if (::geteuid() != 0)
            QSKIP("a small tmpfs needs root");
        const QString mnt = path("tmpfs");
        QDir().mkpath(mnt);
        if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                           QStringLiteral("size=2m"), QStringLiteral("tmpfs"), mnt}))
            QSKIP("cannot mount a tmpfs here");
        const auto unmount = qScopeGuard([&] { run(QStringLiteral("umount"), {mnt}); });
        const QString data = mnt + QStringLiteral("/data");
        install(data);
        const QStringList before = dataFiles(data);

        // Fill the disk up to a little more than the database needs to note a pending file.
        QFile filler(mnt + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const qint64 room = QStorageInfo(mnt).bytesAvailable() - 96 * 1024;
        QVERIFY(room > 0);
        QCOMPARE(filler.write(QByteArray(room, 'x')), room);
        filler.close();

        const Run r = zndtool({QStringLiteral("import-cedict"), data, path("big.u8"), QStringLiteral("--name"),
                               QStringLiteral("BIG"), QStringLiteral("--file"), QStringLiteral("big")});
        QVERIFY(r.code != 0);
        QVERIFY2(r.out.contains(QLatin1String("disk full; nothing was changed")), qPrintable(r.out));
        filler.remove(); // lookups need no room, but the next open may want to write
        unchanged(data, before);
    }

    void readOnlyDataFolder()
    {
        ReadOnlyFolder folder(path("ro"));
        if (!folder.ready())
            QSKIP("running as root and cannot mount a tmpfs here");
        const QString data = path("ro") + QStringLiteral("/data");
        install(data);
        const QStringList before = dataFiles(data);
        QVERIFY(folder.makeReadOnly(data, {data + QStringLiteral("/znddict.znd")}));

        const Run r = zndtool({QStringLiteral("import-cedict"), data, path("small.u8"), QStringLiteral("--name"),
                               QStringLiteral("AGAIN"), QStringLiteral("--file"), QStringLiteral("again")});
        QVERIFY(r.code != 0);
        QVERIFY2(r.out.contains(data) && r.out.contains(QLatin1String("read-only"))
                     && r.out.count(QLatin1String("nothing was changed")) == 1,
                 qPrintable(r.out));
        unchanged(data, before);
    }

    // A writer stopped before its write-ahead log went into the database, the log left
    // without its shared-memory file, then the folder made read-only: the log's
    // committed change is read, nothing is written.
    void readOnlyFolderWithLogLeft()
    {
        ReadOnlyFolder folder(path("rolog"));
        if (!folder.ready())
            QSKIP("running as root and cannot mount a tmpfs here");
        const bool root = folder.root();
        const QString mnt = path("rolog");
        const QString data = mnt + QStringLiteral("/data");
        const QString db = data + QStringLiteral("/znddict.znd");
        install(data);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            c.setDatabaseName(db);
            QVERIFY(c.open());
            auto *handle = *static_cast<sqlite3 *const *>(c.driver()->handle().constData());
            QVERIFY(sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK);
            QSqlQuery q(c);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
            QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
            QVERIFY(q.exec(QStringLiteral("update dictmgr set name='Kept in the log'")));
            q.finish();
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        QFile::remove(db + QStringLiteral("-shm"));
        QVERIFY(QFileInfo(db + QStringLiteral("-wal")).size() > 0);
        const QByteArray fileBefore = readFile(db), logBefore = readFile(db + QStringLiteral("-wal"));
        QVERIFY(folder.makeReadOnly(data));

        const Run list = zndtool({QStringLiteral("list"), data});
        QVERIFY2(list.code == 0 && list.out.contains(QLatin1String("Kept in the log")), qPrintable(list.out));
        QVERIFY2(zndtool({QStringLiteral("lookup"), data, QStringLiteral("book")}).out.contains(QStringLiteral("书")),
                 "the installed dictionary must still answer");
        QCOMPARE(readFile(db), fileBefore);
        QCOMPARE(readFile(db + QStringLiteral("-wal")), logBefore);
        QVERIFY(!QFileInfo::exists(db + QStringLiteral("-shm")));

        // A log that cannot be read (only without root, which reads through permissions):
        // the cause and what to do, nothing lost.
        if (!root) {
            QVERIFY(QFile::setPermissions(db + QStringLiteral("-wal"), QFileDevice::WriteOwner));
            const Run r = zndtool({QStringLiteral("list"), data});
            QFile::setPermissions(db + QStringLiteral("-wal"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QVERIFY(r.code != 0);
            QVERIFY2(r.out.contains(QLatin1String("znddict.znd-wal")) && r.out.contains(QLatin1String("make the folder writable")),
                     qPrintable(r.out));
        }
    }
};

ZND_TEST_GUILESS_MAIN(TestStorageFaults)
#include "tst_storagefaults.moc"

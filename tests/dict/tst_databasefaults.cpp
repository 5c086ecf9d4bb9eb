// zndtool against a database another program holds, damages or owns: readers go on, a
// writer gives up within its bounded wait with one clear message, and nothing changes.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/zndtest.h"
#include "dictarray.h"
#include "dictdata.h"
#include "dictindexsql.h"
#include "dictfixtures.h"

namespace {
struct Run
{
    int code = -1;
    QString out;
    QString err;
    qint64 ms = 0;
};

// The write wait of the commands below, unless a row asks for the real one.
constexpr int kTestWaitMs = 1000;

Run zndtool(const QStringList &args, int waitMs = kTestWaitMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (waitMs >= 0)
        env.insert(QStringLiteral("ZNDDICT_WRITE_WAIT_MS"), QString::number(waitMs));
    else
        env.remove(QStringLiteral("ZNDDICT_WRITE_WAIT_MS"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(ZNDTOOL_PATH), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.ms = t.elapsed();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

DictItem item(const QString &word, const QString &desc)
{
    DictItem e = Fixture::entry(word, desc);
    e.splitWords = 0;
    return e;
}

// What a command must not have changed: the list, the files, a lookup.
QString state(const QString &data)
{
    return zndtool({QStringLiteral("list"), data}).out
        + QDir(data).entryList({QStringLiteral("*.zndd*")}, QDir::Files | QDir::Hidden).join(u' ')
        + zndtool({QStringLiteral("lookup"), data, QStringLiteral("book")}).out;
}

enum class Hold { Read, Write, Exclusive, LockedFile };
} // namespace
Q_DECLARE_METATYPE(Hold)

class TestDatabaseFaults : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_data;
    QString m_source; // a second dictionary, for add

private slots:
    void initTestCase();
    void heldLock_data();
    void heldLock();
    void damagedIndex_data();
    void damagedIndex();
    void damagedIndexRebuilt();
    void foreignDatabase_data();
    void foreignDatabase();
    void dataFileUnreadable_data();
    void dataFileUnreadable();
    void smallFaults_data();
    void smallFaults();
    void stoppedConversionCleanedUp();
    void prefetchKeepsTheLocks();

private:
    // A copy of the installation.
    QString copyInstallation(QTemporaryDir &tmp);
    // A copy of the installation whose word index has a damaged page.
    QString damagedCopy(QTemporaryDir &tmp);
    // Holds the database the way another program would, until the connection goes.
    bool hold(QSqlDatabase &db, Hold kind);
};

void TestDatabaseFaults::initTestCase()
{
    m_data = m_tmp.filePath(QStringLiteral("data"));
    QCOMPARE(zndtool({QStringLiteral("init"), m_data}).code, 0);
    const QString first = m_tmp.filePath(QStringLiteral("first.dict"));
    QCOMPARE(WriteDataFile(first, Fixture::header(8301, DictTypeEnglish, QStringLiteral("first")),
                           {item(QStringLiteral("book"), QStringLiteral("a written work"))}),
             0);
    m_source = m_tmp.filePath(QStringLiteral("second.dict"));
    QCOMPARE(WriteDataFile(m_source, Fixture::header(8302, DictTypeEnglish, QStringLiteral("second")),
                           {item(QStringLiteral("bookcase"), QStringLiteral("shelves"))}),
             0);
    const Run r = zndtool({QStringLiteral("add"), m_data, first});
    QVERIFY2(r.code == 0, qPrintable(r.err));
}

bool TestDatabaseFaults::hold(QSqlDatabase &db, Hold kind)
{
    db.setDatabaseName(m_data + QStringLiteral("/znddict.znd"));
    if (!db.open())
        return false;
    QSqlQuery q(db);
    switch (kind) {
    case Hold::Read:
        return q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("select count(*) from dictmgr")) && q.next();
    case Hold::Write:
        return q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    case Hold::Exclusive:
        return q.exec(QStringLiteral("BEGIN EXCLUSIVE")) && q.exec(QStringLiteral("delete from ar_filter"));
    case Hold::LockedFile:
        // A program that keeps the file to itself: no other connection may even read.
        return q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) && q.exec(QStringLiteral("BEGIN EXCLUSIVE"))
            && q.exec(QStringLiteral("delete from ar_filter"));
    }
    return false;
}

void TestDatabaseFaults::heldLock_data()
{
    QTest::addColumn<Hold>("kind");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("busy");
    const QString busy = QStringLiteral("the database is busy: another program is using it");
    const QStringList list{QStringLiteral("list"), QStringLiteral("@")};
    const QStringList lookup{QStringLiteral("lookup"), QStringLiteral("@"), QStringLiteral("book")};
    const QStringList disable{QStringLiteral("disable"), QStringLiteral("@"), QStringLiteral("first")};
    const QStringList reindex{QStringLiteral("reindex"), QStringLiteral("@")};
    const QStringList add{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("$")};
    const QStringList remove{QStringLiteral("remove"), QStringLiteral("@"), QStringLiteral("first")};
    // A reader is never waited for.
    QTest::newRow("read held: disable") << Hold::Read << disable << kTestWaitMs << false;
    QTest::newRow("read held: reindex") << Hold::Read << reindex << kTestWaitMs << false;
    // A writer: readers go on, other writers give up.
    QTest::newRow("write held: list") << Hold::Write << list << kTestWaitMs << false;
    QTest::newRow("write held: lookup") << Hold::Write << lookup << kTestWaitMs << false;
    QTest::newRow("write held: disable") << Hold::Write << disable << kTestWaitMs << true;
    QTest::newRow("write held: reindex") << Hold::Write << reindex << kTestWaitMs << true;
    QTest::newRow("write held: add") << Hold::Write << add << kTestWaitMs << true;
    QTest::newRow("write held: disable, the real wait") << Hold::Write << disable << -1 << true;
    QTest::newRow("exclusive held: lookup") << Hold::Exclusive << lookup << kTestWaitMs << false;
    QTest::newRow("exclusive held: remove") << Hold::Exclusive << remove << kTestWaitMs << true;
    // A file kept locked: even reading waits, as long as a write would.
    QTest::newRow("file locked: list") << Hold::LockedFile << list << kTestWaitMs << true;
    QTest::newRow("file locked: lookup") << Hold::LockedFile << lookup << kTestWaitMs << true;
    QTest::newRow("file locked: disable") << Hold::LockedFile << disable << kTestWaitMs << true;
}

void TestDatabaseFaults::heldLock()
{
    QFETCH(Hold, kind);
    QFETCH(QStringList, args);
    QFETCH(int, waitMs);
    QFETCH(bool, busy);
    for (QString &a : args) {
        a.replace(QLatin1Char('@'), m_data);
        a.replace(QLatin1Char('$'), m_source);
    }
    const QString before = state(m_data);
    QVERIFY(before.contains(QLatin1String("first")));
    Run r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        QVERIFY2(hold(db, kind), qPrintable(db.lastError().text()));
        r = zndtool(args, waitMs);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    const int wait = waitMs < 0 ? 10000 : waitMs;
    if (!busy) {
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.ms < wait, "a reader was waited for");
        if (args.first() == QLatin1String("disable")) // put back as it was
            QCOMPARE(zndtool({QStringLiteral("enable"), m_data, QStringLiteral("first")}).code, 0);
        QCOMPARE(state(m_data), before);
        return;
    }
    QCOMPARE(r.code, 1);
    // Said once, naming the cause.
    const QString busyText = QStringLiteral("the database is busy: another program is using it");
    QVERIFY2(r.err.count(busyText) == 1, qPrintable(r.err));
    QVERIFY2(!r.err.contains(QLatin1String("writing failed")), qPrintable(r.err));
    // Given up within the wait, not after each statement's.
    QVERIFY2(r.ms >= wait - 100 && r.ms < wait + 4000, qPrintable(QString::number(r.ms)));
    QCOMPARE(state(m_data), before);
}

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

QString TestDatabaseFaults::copyInstallation(QTemporaryDir &tmp)
{
    const QString data = tmp.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    for (const QString &f : QDir(m_data).entryList(QDir::Files))
        QFile::copy(m_data + u'/' + f, data + u'/' + f);
    return data;
}

QString TestDatabaseFaults::damagedCopy(QTemporaryDir &tmp)
{
    const QString data = copyInstallation(tmp);
    int root = 0, pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(data + QStringLiteral("/znddict.znd"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("select rootpage from sqlite_master where name='dcsy0'")) && q.next())
            root = q.value(0).toInt();
        if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
            pageSize = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    QFile f(data + QStringLiteral("/znddict.znd"));
    if (root <= 1 || pageSize <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek(qint64(root - 1) * pageSize + 8))
        return QString();
    f.write(QByteArray(64, char(0xA5))); // the page's cells point anywhere
    return data;
}

// A damaged index page is damage, said with SQLite's own words, never an empty answer;
// no change is written into the damaged file.
void TestDatabaseFaults::damagedIndex_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("lookup") << QStringList{QStringLiteral("lookup"), QStringLiteral("@"), QStringLiteral("book")};
    QTest::newRow("disable") << QStringList{QStringLiteral("disable"), QStringLiteral("@"), QStringLiteral("first")};
    QTest::newRow("add") << QStringList{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("$")};
    QTest::newRow("check") << QStringList{QStringLiteral("check"), QStringLiteral("@")};
}

void TestDatabaseFaults::damagedIndex()
{
    QFETCH(QStringList, args);
    QTemporaryDir tmp;
    const QString data = damagedCopy(tmp);
    QVERIFY(!data.isEmpty());
    for (QString &a : args) {
        a.replace(QLatin1Char('@'), data);
        a.replace(QLatin1Char('$'), m_source);
    }
    const QByteArray before = fileBytes(data + QStringLiteral("/znddict.znd"));
    const QStringList files = QDir(data).entryList(QDir::Files);
    const Run r = zndtool(args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.count(QLatin1String("the database is damaged")) == 1, qPrintable(r.err));
    QVERIFY2(r.err.contains(QLatin1String("restore it or rebuild it with `zndtool reindex`")), qPrintable(r.err));
    QCOMPARE(fileBytes(data + QStringLiteral("/znddict.znd")), before);
    QCOMPARE(QDir(data).entryList(QDir::Files), files);
    if (args.first() == QLatin1String("check"))
        QVERIFY2(!r.out.trimmed().isEmpty() && !r.out.contains(QLatin1String(": ok")), qPrintable(r.out));
}

// reindex makes the file anew around the other tables, keeps the damaged one, and the
// installation answers again.
void TestDatabaseFaults::damagedIndexRebuilt()
{
    QTemporaryDir tmp;
    const QString data = damagedCopy(tmp);
    QVERIFY(!data.isEmpty());
    const Run r = zndtool({QStringLiteral("reindex"), data});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QLatin1String("znddict.znd.damaged")), qPrintable(r.err));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/znddict.znd.damaged")));
    QCOMPARE(zndtool({QStringLiteral("check"), data}).code, 0);
    QCOMPARE(state(data), state(m_data));
}

// Another program's database is refused and left as it is: not a table added, no data
// file installed beside it.
void TestDatabaseFaults::foreignDatabase_data()
{
    QTest::addColumn<int>("applicationId");
    QTest::addColumn<QStringList>("args");
    const QStringList lookup{QStringLiteral("lookup"), QStringLiteral("@"), QStringLiteral("book")};
    const QStringList add{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("$")};
    const QStringList list{QStringLiteral("list"), QStringLiteral("@")};
    QTest::newRow("unmarked, lookup") << 0 << lookup;
    QTest::newRow("unmarked, add") << 0 << add;
    QTest::newRow("unmarked, init") << 0 << QStringList{QStringLiteral("init"), QStringLiteral("@")};
    QTest::newRow("another mark, list") << 0x12345678 << list;
    QTest::newRow("another mark, reindex") << 0x12345678 << QStringList{QStringLiteral("reindex"), QStringLiteral("@")};
}

void TestDatabaseFaults::foreignDatabase()
{
    QFETCH(int, applicationId);
    QFETCH(QStringList, args);
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    const QString file = data + QStringLiteral("/znddict.znd");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE photos (id INTEGER PRIMARY KEY, path TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO photos(path) VALUES ('a.jpg')")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA application_id=%1").arg(applicationId)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    for (QString &a : args) {
        a.replace(QLatin1Char('@'), data);
        a.replace(QLatin1Char('$'), m_source);
    }
    const QByteArray before = fileBytes(file);
    const Run r = zndtool(args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.count(QLatin1String("the database file belongs to another program")) == 1, qPrintable(r.err));
    QVERIFY2(r.err.count(QLatin1String("othing ")) == 1, qPrintable(r.err)); // nothing changed, said once
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QDir(data).entryList(QDir::Files), QStringList{QStringLiteral("znddict.znd")});
}

// A data file gone or cut short after it was indexed: list and lookup name the
// dictionary once, as a warning, and do the rest of their work.
void TestDatabaseFaults::dataFileUnreadable_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QStringList>("args");
    const QStringList list{QStringLiteral("list"), QStringLiteral("@")};
    const QStringList lookup{QStringLiteral("lookup"), QStringLiteral("@"), QStringLiteral("book")};
    QTest::newRow("missing, list") << true << list;
    QTest::newRow("missing, lookup") << true << lookup;
    QTest::newRow("cut, list") << false << list;
    QTest::newRow("cut, lookup") << false << lookup;
}

void TestDatabaseFaults::dataFileUnreadable()
{
    QFETCH(bool, missing);
    QFETCH(QStringList, args);
    QTemporaryDir tmp;
    const QString data = copyInstallation(tmp);
    const QString file = data + QStringLiteral("/first.zndd");
    if (missing) {
        QVERIFY(QFile::remove(file));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(f.size() - 20)); // its last entry cut
    }
    args.replaceInStrings(QStringLiteral("@"), data);
    const Run r = zndtool(args);
    QCOMPARE(r.code, 0);
    const QString said = missing ? QStringLiteral("zndtool: Dict first: its file is missing\n")
                                 : QStringLiteral("zndtool: Dict first: its file is damaged\n");
    QCOMPARE(r.err, said);
    if (args.first() == QLatin1String("list"))
        QVERIFY(r.out.contains(QLatin1String("Dict first\tEnglish\tenabled")));
    else
        QVERIFY2(!r.out.contains(QLatin1String("== Dict first")), qPrintable(r.out)); // no empty entry
}

// Inputs that would change nothing useful are refused with their own message, the
// installation as it was.
void TestDatabaseFaults::smallFaults_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");
    QTest::newRow("a file of zeros") << QByteArray(64 * 1024, '\0')
                                     << QStringList{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("$")}
                                     << QStringLiteral("not a dictionary file");
    QTest::newRow("an empty stop-word list")
        << QByteArray(R"({"ar": []})")
        << QStringList{QStringLiteral("import-stopwords"), QStringLiteral("@"), QStringLiteral("$")}
        << QStringLiteral("holds no stop word; nothing was changed (--allow-empty to clear the list)");
}

void TestDatabaseFaults::smallFaults()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    QTemporaryDir tmp;
    const QString data = copyInstallation(tmp);
    const QString source = tmp.filePath(QStringLiteral("input"));
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(input) == input.size());
    }
    args.replaceInStrings(QStringLiteral("@"), data);
    args.replaceInStrings(QStringLiteral("$"), source);
    const QByteArray before = fileBytes(data + QStringLiteral("/znddict.znd"));
    const Run r = zndtool(args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.count(said) == 1, qPrintable(r.err));
    QCOMPARE(fileBytes(data + QStringLiteral("/znddict.znd")), before);
    QCOMPARE(QDir(data).entryList(QDir::Files), QDir(m_data).entryList(QDir::Files));
    if (args.first() == QLatin1String("import-stopwords")) { // asked for, it clears the list
        args.append(QStringLiteral("--allow-empty"));
        const Run cleared = zndtool(args);
        QVERIFY2(cleared.code == 0 && cleared.out.startsWith(QLatin1String("0 stop words")), qPrintable(cleared.err));
    }
}

// A conversion stopped half way leaves its part file; the next command removes it, but
// not the part of a conversion still running.
void TestDatabaseFaults::stoppedConversionCleanedUp()
{
    QTemporaryDir tmp;
    const QString data = copyInstallation(tmp);
    const QStringList gone{QStringLiteral("99999999-a1b2c3.part"), QStringLiteral("q1w2e3.part")};
    const QString running = QStringLiteral("%1-z9y8x7.part").arg(QCoreApplication::applicationPid());
    for (const QString &f : gone + QStringList{running}) {
        QFile part(data + u'/' + f);
        QVERIFY(part.open(QIODevice::WriteOnly));
    }
    QCOMPARE(zndtool({QStringLiteral("disable"), data, QStringLiteral("first")}).code, 0);
    QCOMPARE(QDir(data).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList{running});
}

// Reading the database ahead at the window's start keeps the locks SQLite holds on it.
// Closing any descriptor of a file drops every POSIX lock the process holds on it: the
// connection would go on unprotected, and another program (zndtool, a second window)
// could then remove its log or write beside it.
void TestDatabaseFaults::prefetchKeepsTheLocks()
{
    QTemporaryDir tmp;
    const QString data = copyInstallation(tmp);
    QCOMPARE(DictArray::Instance()->Open(data), 0);
    DictArray::Instance()->PrefetchFiles();
    QThreadPool::globalInstance()->waitForDone();
    // Another process asks whether it could have the database to itself, as SQLite's last
    // connection does before it removes the log; every open connection holds a shared lock.
    const QByteArray file = QFile::encodeName(data + QStringLiteral("/znddict.znd"));
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.constData(), O_RDONLY);
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000002; // SQLite's shared lock bytes: past the pending byte, 510 of them
        probe.l_len = 510;
        _exit(fd < 0 ? 2 : ::fcntl(fd, F_GETLK, &probe) != 0 ? 3 : probe.l_type == F_UNLCK ? 1 : 0);
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // 1: nobody holds it any more
}

ZND_TEST_GUILESS_MAIN(TestDatabaseFaults)
#include "tst_databasefaults.moc"

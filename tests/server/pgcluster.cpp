#include "pgcluster.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QString pgUser = u"zndtest"_s;
}

QString PgCluster::binDir()
{
    // Debian: /usr/lib/postgresql/<version>/bin; the newest version wins.
    QDir root(u"/usr/lib/postgresql"_s);
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &v : std::as_const(versions)) {
        const QString bin = root.filePath(v + u"/bin"_s);
        if (QFile::exists(bin + u"/initdb"_s) && QFile::exists(bin + u"/pg_ctl"_s))
            return bin;
    }
    return QString();
}

bool PgCluster::available(QString *why)
{
    if (binDir().isEmpty()) {
        *why = u"no initdb and pg_ctl under /usr/lib/postgresql (Debian package postgresql)"_s;
        return false;
    }
    QProcess id;
    id.start(u"id"_s, {u"-u"_s, u"postgres"_s});
    if (::geteuid() == 0 && (!id.waitForFinished() || id.exitCode() != 0)) {
        *why = u"running as root and there is no postgres user to run the server as"_s;
        return false;
    }
    return true;
}

PgCluster::~PgCluster()
{
    stop();
}

bool PgCluster::run(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_pDir->path());
    if (::geteuid() == 0)
        p.start(u"runuser"_s, QStringList{u"-u"_s, u"postgres"_s, u"--"_s, program} + args);
    else
        p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        m_strError = u"%1 did not finish"_s.arg(program);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_strError = u"%1 failed: %2"_s.arg(program, QString::fromLocal8Bit(p.readAll()).trimmed());
        return false;
    }
    return true;
}

bool PgCluster::start(const QStringList &settings)
{
    m_strBin = binDir();
    if (m_strBin.isEmpty()) {
        available(&m_strError);
        return false;
    }
    m_pDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/zndpg-XXXXXX"_s);
    if (!m_pDir->isValid()) {
        m_strError = u"no temporary folder"_s;
        return false;
    }
    if (::geteuid() == 0 && QProcess::execute(u"chown"_s, {u"postgres:postgres"_s, m_pDir->path()}) != 0) {
        m_strError = u"cannot hand the temporary folder to the postgres user"_s;
        return false;
    }
    m_strData = m_pDir->path() + u"/data"_s;
    if (!run(m_strBin + u"/initdb"_s, {u"-D"_s, m_strData, u"-U"_s, pgUser, u"-A"_s, u"trust"_s, u"-E"_s, u"UTF8"_s,
                                      u"--locale=C"_s, u"--no-sync"_s}))
        return false;
    // A free port: the system picks one, we let it go and the cluster takes it.
    for (int attempt = 0; attempt < 5 && !m_bRunning; ++attempt) {
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                m_strError = u"no free port"_s;
                return false;
            }
            m_nPort = probe.serverPort();
        }
        QString options = u"-p %1 -k %2 -c listen_addresses=127.0.0.1 -c max_connections=200"_s.arg(m_nPort).arg(
            m_pDir->path());
        for (const QString &s : settings)
            options += u" -c "_s + s;
        m_strOptions = options;
        m_bRunning = run(m_strBin + u"/pg_ctl"_s, {u"-D"_s, m_strData, u"-o"_s, options, u"-l"_s,
                                                   m_pDir->path() + u"/server.log"_s, u"-w"_s, u"-t"_s, u"60"_s,
                                                   u"start"_s});
    }
    return m_bRunning;
}

void PgCluster::stop()
{
    if (!m_bRunning)
        return;
    run(m_strBin + u"/pg_ctl"_s, {u"-D"_s, m_strData, u"-m"_s, u"fast"_s, u"-w"_s, u"stop"_s});
    m_bRunning = false;
}

bool PgCluster::resume()
{
    if (m_bRunning)
        return true;
    m_bRunning = run(m_strBin + u"/pg_ctl"_s, {u"-D"_s, m_strData, u"-o"_s, m_strOptions, u"-l"_s,
                                               m_pDir->path() + u"/server.log"_s, u"-w"_s, u"-t"_s, u"60"_s, u"start"_s});
    return m_bRunning;
}

QString PgCluster::createDatabase(const QString &name)
{
    if (!run(m_strBin + u"/createdb"_s, {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_nPort), u"-U"_s, pgUser, name}))
        return QString();
    return u"postgres://%1@127.0.0.1:%2/%3"_s.arg(pgUser).arg(m_nPort).arg(name);
}

PgCluster::TestBackend PgCluster::startForTest(QStringList *storeArgs, QString *why)
{
    if (qEnvironmentVariable("ZNDCLOUD_TEST_BACKEND") != u"postgres"_s)
        return TestBackend::Sqlite;
    if (!available(why)) {
        if (qEnvironmentVariable("CI") == u"true"_s) {
            *why = u"PostgreSQL is required under CI: "_s + *why;
            return TestBackend::Failed;
        }
        *why = u"PostgreSQL is not installed, so its tests are skipped: "_s + *why;
        return TestBackend::Skip;
    }
    const QString db = start() ? createDatabase(u"zndcloud"_s) : QString();
    if (db.isEmpty()) {
        *why = error();
        return TestBackend::Failed;
    }
    *storeArgs << u"--db"_s << db;
    return TestBackend::Postgres;
}

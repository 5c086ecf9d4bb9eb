#pragma once
// A throwaway PostgreSQL cluster for tests and benchmarks: initdb in a temporary folder,
// pg_ctl on 127.0.0.1 and a free port, trust authentication for one user, stopped and
// removed at the end. PostgreSQL refuses to run as root, so as root its programs run as
// the "postgres" user that Debian's package creates (through runuser).

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class PgCluster
{
public:
    PgCluster() = default;
    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // Whether the server programs are installed; `why` says what is missing.
    static bool available(QString *why);

    // `settings` are extra server settings ("-c name=value" each); tests turn fsync off.
    [[nodiscard]] bool start(const QStringList &settings = {QStringLiteral("fsync=off")});
    void stop();
    // Starts a stopped cluster again, with its data, on the same port.
    [[nodiscard]] bool resume();
    // Creates a database and returns its URL for zndcloud --db, or "" (see error()).
    QString createDatabase(const QString &name);
    QString error() const { return m_strError; }
    int port() const { return m_nPort; }

    // For a test run with ZNDCLOUD_TEST_BACKEND=postgres: starts the cluster, creates a
    // database and adds "--db URL" to `storeArgs`. Skip (with `why`) where PostgreSQL is not
    // installed, except under CI (CI=true), where that is Failed; Sqlite when the variable
    // asks for no PostgreSQL.
    enum class TestBackend { Sqlite, Postgres, Skip, Failed };
    TestBackend startForTest(QStringList *storeArgs, QString *why);

private:
    bool run(const QString &program, const QStringList &args, int timeoutMs = 120000);
    static QString binDir();

    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_strBin;
    QString m_strData;
    QString m_strOptions;
    int m_nPort = 0;
    bool m_bRunning = false;
    QString m_strError;
};

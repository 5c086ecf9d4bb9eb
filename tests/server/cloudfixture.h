#pragma once
// A real zndcloud process on 127.0.0.1 and a free port, and a blocking HTTP client for it.

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

struct HttpReply
{
    int status = 0; // 0: no reply
    QByteArray body;
    QByteArray contentType;
};

class HttpClient
{
public:
    HttpReply get(const QString &url, const QByteArray &token = {}) { return run("GET", url, {}, token); }
    HttpReply post(const QString &url, const QByteArray &body, const QByteArray &token = {})
    {
        return run("POST", url, body, token);
    }

    // HTTPS: trust only this certificate.
    void trust(const QSslCertificate &certificate)
    {
        // Replaces the whole list of authorities, so system certificates no longer count for this
        // client.
        m_tls = QSslConfiguration::defaultConfiguration();
        m_tls.setCaCertificates({certificate});
    }

private:
    HttpReply run(const QByteArray &method, const QString &url, const QByteArray &body, const QByteArray &token)
    {
        QNetworkRequest request{QUrl(url)};
        // Null until trust is called; requests then keep Qt's default TLS settings.
        if (!m_tls.isNull())
            request.setSslConfiguration(m_tls);
        if (!token.isEmpty())
            request.setRawHeader("X-Device-Token", token);
        if (method == "POST")
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded"_ba);
        QNetworkReply *reply = method == "POST" ? m_nam.post(request, body) : m_nam.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Ends the wait after 20 seconds if no reply finishes, so a hanging server cannot block
        // the test run.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        HttpReply r;
        // After a timeout the reply is unfinished and the status stays 0. A failed connection does
        // finish, but has no status attribute, which also converts to 0.
        if (reply->isFinished()) {
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r.body = reply->readAll();
            r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        }
        reply->abort();
        reply->deleteLater();
        return r;
    }
    QNetworkAccessManager m_nam;
    QSslConfiguration m_tls;
};

// `zndcloud ARGS...` run to its end: exit code and output.
struct CommandResult
{
    // Stays -1 on a timeout or a crash, so it cannot be mistaken for success.
    int exitCode = -1;
    QString out;
    QString err;
};

inline CommandResult runZndcloud(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZNDCLOUD_BIN), args);
    CommandResult r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// `zndcloud serve` on 127.0.0.1 and a port the system picks.
class CloudProcess
{
public:
    ~CloudProcess() { stop(); }

    // Runs in the child before zndcloud starts (e.g. to lower its descriptor limit).
    void setChildModifier(const std::function<void()> &modifier) { m_process.setChildProcessModifier(modifier); }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Waits for the process to end by itself; its exit code, or -1.
    int waitForExit(int ms)
    {
        if (!m_process.waitForFinished(ms))
            return -1;
        return m_process.exitCode();
    }

    bool start(const QStringList &storeArgs, const QStringList &extra = {})
    {
        return launch(u"127.0.0.1:0"_s, storeArgs + extra);
    }

    // As a crash would: SIGKILL, no clean-up by the server.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    // Starts the server again with the arguments of the last start, on the same port (so
    // that clients see the same service).
    bool restart()
    {
        stop();
        const QString port = m_strBase.section(u':', -1);
        return launch(u"127.0.0.1:"_s + port, m_args);
    }

private:
    bool launch(const QString &listen, const QStringList &args)
    {
        m_args = args;
        m_process.setProgram(QStringLiteral(ZNDCLOUD_BIN));
        m_process.setArguments(QStringList{u"serve"_s, u"--listen"_s, listen} + args);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        // The first line names the address: "zndcloud: listening on http://127.0.0.1:PORT with ...".
        QByteArray line;
        while (!line.contains('\n')) {
            if (!m_process.waitForReadyRead(60000))
                return false;
            line += m_process.readAllStandardOutput();
        }
        static const QByteArray mark = "listening on ";
        const qsizetype at = line.indexOf(mark);
        const qsizetype end = line.indexOf(' ', at + mark.size());
        if (at < 0 || end < 0)
            return false;
        m_strBase = QString::fromLatin1(line.mid(at + mark.size(), end - at - mark.size()));
        return true;
    }

public:
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString base() const { return m_strBase; }
    // What the server wrote to its log so far.
    QString log()
    {
        // Reading empties the process buffer, so the pieces are collected and each call returns
        // the log from the start.
        m_strLog += QString::fromUtf8(m_process.readAllStandardError());
        return m_strLog;
    }

private:
    QProcess m_process;
    QStringList m_args;
    QString m_strBase;
    QString m_strLog;
};

// Resident memory of a process in KiB (from /proc), or -1.
inline qint64 residentKiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Processor time a process used so far, in clock ticks (user + system), or -1.
inline qint64 cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

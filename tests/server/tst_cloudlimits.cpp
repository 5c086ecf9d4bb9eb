// The limits a public server keeps, through raw sockets on 127.0.0.1 against a real zndcloud:
// slow, idle, unfinished, oversized and too many connections, HTTP/1.0 and Connection: close,
// HEAD, the memory it holds, the registrations per address, a clean log, and clear start errors.
#include "cloudfixture.h"
#include "common/zndtest.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// A connection driven by hand.
class Raw
{
public:
    bool open(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(5000);
    }
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(5000);
    }
    // Everything that arrives until the server closes, or `ms` pass (then `closed` is false).
    QByteArray readUntilClosed(int ms, bool *closed)
    {
        QElapsedTimer t;
        t.start();
        QByteArray got;
        *closed = false;
        while (t.elapsed() < ms) {
            got += m_socket.readAll();
            if (m_socket.state() == QAbstractSocket::UnconnectedState) {
                *closed = true;
                break;
            }
            if (!m_socket.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(200, ms - t.elapsed()))))) {
                if (m_socket.state() == QAbstractSocket::UnconnectedState
                    || m_socket.error() == QAbstractSocket::RemoteHostClosedError) {
                    *closed = true;
                    break;
                }
            }
        }
        got += m_socket.readAll();
        return got;
    }
    // One whole reply (head and the body its Content-Length gives), or what came in `ms`.
    QByteArray readReply(int ms, bool head = false)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                qint64 length = 0;
                for (const QByteArray &line : m_buffer.left(end).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (head)
                    length = 0;
                if (m_buffer.size() >= end + 4 + length) {
                    const QByteArray reply = m_buffer.left(end + 4 + length);
                    m_buffer.remove(0, reply.size());
                    return reply;
                }
            }
            if (!m_socket.waitForReadyRead(100) && m_socket.state() == QAbstractSocket::UnconnectedState)
                break;
            m_buffer += m_socket.readAll();
        }
        return m_buffer;
    }
    QByteArray pending()
    {
        m_socket.waitForReadyRead(300);
        m_buffer += m_socket.readAll();
        return m_buffer;
    }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

int statusOf(const QByteArray &reply)
{
    if (!reply.startsWith("HTTP/1.1 "))
        return 0;
    return reply.mid(9, 3).toInt();
}

} // namespace

class TestCloudLimits : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_data;
    CloudProcess m_server;
    quint16 m_nPort = 0;

    static quint16 portOf(const CloudProcess &p) { return quint16(QUrl(p.base()).port()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_server.start({u"--data"_s, m_data.path()},
                               {u"--threads"_s, u"2"_s, u"--head-timeout"_s, u"1"_s, u"--body-timeout"_s, u"1"_s,
                                u"--idle-timeout"_s, u"1"_s, u"--max-per-address"_s, u"40"_s, u"--max-body"_s,
                                u"600000"_s, u"--max-body-in-flight"_s, u"1000000"_s, u"--register-rate"_s, u"3"_s}));
        m_nPort = portOf(m_server);
    }

    void cleanupTestCase() { m_server.stop(); }

    // Past its time a connection gets 408 (a started head or body) or is closed (nothing
    // asked), and its place is free again.
    void timeouts_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("status"); // 0: closed without a word
        QTest::newRow("nothing sent") << QByteArray() << 0;
        QTest::newRow("slow head") << QByteArray("GET /mini_index.php HTTP/1.1\r\nHost: x\r\n") << 408;
        QTest::newRow("body short of its length")
            << QByteArray("POST /zindar/feedback.php?deviceid=A HTTP/1.1\r\nContent-Length: 100\r\n\r\nusername=") << 408;
    }
    void timeouts()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, status);
        Raw c;
        QVERIFY(c.open(m_nPort));
        if (!sent.isEmpty())
            c.send(sent);
        bool closed = false;
        const QByteArray got = c.readUntilClosed(4000, &closed);
        QVERIFY2(closed, got.constData());
        QCOMPARE(statusOf(got), status);
    }

    // A kept-alive connection that asks nothing more is closed after the idle time; until
    // then it serves one request after another, and HEAD answers as GET without the body.
    void keepAliveAndHead()
    {
        Raw c;
        QVERIFY(c.open(m_nPort));
        c.send("HEAD /mini_index.php HTTP/1.1\r\nHost: x\r\n\r\n");
        const QByteArray head = c.readReply(3000, true);
        QCOMPARE(statusOf(head), 200);
        QVERIFY(!head.contains("Connection: close"));
        const qsizetype at = head.indexOf("Content-Length: ");
        QVERIFY(at > 0);
        const qint64 length = head.mid(at + 16, head.indexOf('\r', at) - at - 16).toLongLong();
        QVERIFY(length > 100);
        c.send("GET /mini_index.php HTTP/1.1\r\nHost: x\r\n\r\n");
        const QByteArray get = c.readReply(3000);
        QCOMPARE(statusOf(get), 200);
        QCOMPARE(get.size() - (get.indexOf("\r\n\r\n") + 4), length); // HEAD sent no body
        bool closed = false;
        QCOMPARE(c.readUntilClosed(4000, &closed), QByteArray());
        QVERIFY(closed);
    }

    // HTTP/1.0 and Connection: close end the connection after the reply.
    void closeAfterReply_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("closes");
        QTest::newRow("HTTP/1.0") << QByteArray("GET /pay HTTP/1.0\r\n\r\n") << true;
        QTest::newRow("HTTP/1.0 keep-alive") << QByteArray("GET /pay HTTP/1.0\r\nConnection: keep-alive\r\n\r\n") << false;
        QTest::newRow("Connection: close") << QByteArray("GET /pay HTTP/1.1\r\nConnection: close\r\n\r\n") << true;
        QTest::newRow("HTTP/1.1") << QByteArray("GET /pay HTTP/1.1\r\n\r\n") << false;
    }
    void closeAfterReply()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, closes);
        Raw c;
        QVERIFY(c.open(m_nPort));
        c.send(request);
        bool closed = false;
        const QByteArray got = c.readUntilClosed(500, &closed);
        QCOMPARE(statusOf(got), 200);
        QCOMPARE(closed, closes);
        QCOMPARE(got.contains("Connection: close"), closes);
    }

    // A body over the limit is refused from its head, before it is sent.
    void oversizedBody()
    {
        Raw c;
        QVERIFY(c.open(m_nPort));
        c.send("POST /sync_notebook_json.php?act=syncdata&deviceid=A HTTP/1.1\r\nContent-Length: 10000000\r\n\r\n");
        bool closed = false;
        const QByteArray got = c.readUntilClosed(4000, &closed);
        QCOMPARE(statusOf(got), 413);
        QVERIFY(closed);
    }

    // Connections from one address past the limit get 503; once they close, there is room.
    void connectionsPerAddress()
    {
        std::vector<std::unique_ptr<Raw>> open;
        for (int i = 0; i < 40; ++i) {
            open.push_back(std::make_unique<Raw>());
            QVERIFY(open.back()->open(m_nPort));
        }
        // Each was taken in before the next: one request on the last one.
        open.back()->send("GET /pay HTTP/1.1\r\n\r\n");
        QCOMPARE(statusOf(open.back()->readReply(3000)), 200);
        Raw extra;
        QVERIFY(extra.open(m_nPort));
        bool closed = false;
        const QByteArray got = extra.readUntilClosed(3000, &closed);
        QCOMPARE(statusOf(got), 503);
        QVERIFY(closed);
        open.clear();
        QTest::qWait(300);
        Raw again;
        QVERIFY(again.open(m_nPort));
        again.send("GET /pay HTTP/1.1\r\n\r\n");
        QCOMPARE(statusOf(again.readReply(3000)), 200);
    }

    // Bodies held at once are bounded: past the total a new one gets 503 at once; memory
    // stays low under many unfinished bodies and goes back when they close.
    void bodiesInFlight()
    {
        const qint64 before = residentKiB(m_server.pid());
        QVERIFY(before > 0);
        const QByteArray head = "POST /zindar/feedback.php?deviceid=A HTTP/1.1\r\nContent-Length: 500000\r\n\r\n";
        std::vector<std::unique_ptr<Raw>> held;
        for (int i = 0; i < 2; ++i) {
            held.push_back(std::make_unique<Raw>());
            QVERIFY(held.back()->open(m_nPort));
            held.back()->send(head + QByteArray(499999, 'x'));
        }
        QTest::qWait(200);
        int refused = 0;
        for (int i = 0; i < 30; ++i) {
            Raw c;
            QVERIFY(c.open(m_nPort));
            c.send(head + QByteArray(1000, 'x'));
            bool closed = false;
            refused += statusOf(c.readUntilClosed(2000, &closed)) == 503 && closed;
        }
        QCOMPARE(refused, 30);
        const qint64 during = residentKiB(m_server.pid());
        QVERIFY2(during - before < 40 * 1024, qPrintable(u"%1 KiB more"_s.arg(during - before)));
        held.clear();
        QTest::qWait(300);
        Raw after;
        QVERIFY(after.open(m_nPort));
        after.send(head.left(head.indexOf("Content-Length")) + "Content-Length: 10\r\n\r\nusername=x");
        QCOMPARE(statusOf(after.readReply(3000)), 400); // read and judged, not refused for room
        QTRY_VERIFY_WITH_TIMEOUT(residentKiB(m_server.pid()) - before < 10 * 1024, 5000);
    }

    // Registrations per address and minute.
    void registrationsPerAddress()
    {
        HttpClient http;
        int ok = 0;
        int tooMany = 0;
        for (int i = 0; i < 5; ++i) {
            const HttpReply r
                = http.get(m_server.base() + u"/autoregister.php?devicetype=10&deviceid=ZNDPC_RATE%1&version=3"_s.arg(i));
            ok += r.status == 200;
            tooMany += r.status == 429;
        }
        QCOMPARE(ok, 3);
        QCOMPARE(tooMany, 2);
    }

    // Every byte of a logged method and path outside printable ASCII is escaped.
    void cleanLog()
    {
        Raw c;
        QVERIFY(c.open(m_nPort));
        c.send("GET /a%1B\x1b[2J\x7f\\b HTTP/1.1\r\n\r\n");
        c.readReply(3000);
        QTRY_VERIFY(m_server.log().contains(u"/a%1B\\x1b[2J\\x7f\\x5cb"_s));
        QVERIFY(!m_server.log().contains(QChar(0x1b)));
    }

    // Out of descriptors the server neither spins nor stops: it serves again when they close.
    void outOfDescriptors()
    {
        QTemporaryDir dir;
        CloudProcess small;
        small.setChildModifier([] {
            rlimit r{64, 64};
            ::setrlimit(RLIMIT_NOFILE, &r);
        });
        QVERIFY(small.start({u"--data"_s, dir.path()}, {u"--threads"_s, u"2"_s, u"--max-connections"_s, u"1000"_s}));
        const quint16 port = portOf(small);
        std::vector<std::unique_ptr<Raw>> open;
        for (int i = 0; i < 90; ++i) {
            open.push_back(std::make_unique<Raw>());
            open.back()->open(port);
        }
        QTest::qWait(300);
        const qint64 ticks = cpuTicks(small.pid());
        QTest::qWait(1000);
        // 100 ticks are one second of one core.
        QVERIFY2(cpuTicks(small.pid()) - ticks < 30, qPrintable(u"%1 ticks"_s.arg(cpuTicks(small.pid()) - ticks)));
        open.clear();
        QTest::qWait(500);
        HttpClient http;
        QTRY_COMPARE_WITH_TIMEOUT(http.get(small.base() + u"/pay"_s).status, 200, 5000);
    }

    // TLS: a connection that never shakes hands is closed after the handshake time; a bad
    // certificate or key is a clear error at start.
    void tls()
    {
        QTemporaryDir dir;
        const auto makeKey = [&](const QString &name, bool encrypted) {
            QProcess openssl;
            QStringList args{u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                             u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, dir.filePath(name + u".key"_s), u"-out"_s,
                             dir.filePath(name + u".pem"_s)};
            args << (encrypted ? QStringList{u"-passout"_s, u"pass:secret"_s} : QStringList{u"-nodes"_s});
            openssl.start(u"openssl"_s, args);
            return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
        };
        QVERIFY(makeKey(u"a"_s, false));
        QVERIFY(makeKey(u"b"_s, false));
        QVERIFY(makeKey(u"c"_s, true));
        QFile pass(dir.filePath(u"pass"_s));
        QVERIFY(pass.open(QIODevice::WriteOnly));
        pass.write("secret\n");
        pass.close();

        CloudProcess secure;
        QVERIFY(secure.start({u"--data"_s, dir.path()},
                             {u"--tls-cert"_s, dir.filePath(u"a.pem"_s), u"--tls-key"_s, dir.filePath(u"a.key"_s),
                              u"--tls-timeout"_s, u"1"_s}));
        Raw silent;
        QVERIFY(silent.open(portOf(secure)));
        bool closed = false;
        silent.readUntilClosed(4000, &closed);
        QVERIFY(closed);
        secure.stop();

        struct Case
        {
            QString cert, key, pass, message;
        };
        const QList<Case> cases{
            {u"a.pem"_s, u"b.key"_s, QString(), u"do not make a working TLS server"_s},
            {u"c.pem"_s, u"c.key"_s, QString(), u"is encrypted: give its passphrase"_s},
            {u"a.pem"_s, u"missing.key"_s, QString(), u"cannot read the key"_s},
        };
        for (const Case &c : cases) {
            const CommandResult r = runZndcloud({u"serve"_s, u"--listen"_s, u"127.0.0.1:0"_s, u"--data"_s, dir.path(),
                                                 u"--tls-cert"_s, dir.filePath(c.cert), u"--tls-key"_s, dir.filePath(c.key)});
            QVERIFY2(r.exitCode != 0, qPrintable(c.message));
            QVERIFY2(r.err.contains(c.message), qPrintable(r.err));
        }
        // With its passphrase the encrypted key serves.
        CloudProcess withPass;
        QVERIFY(withPass.start({u"--data"_s, dir.path()},
                               {u"--tls-cert"_s, dir.filePath(u"c.pem"_s), u"--tls-key"_s, dir.filePath(u"c.key"_s),
                                u"--tls-key-passphrase-file"_s, pass.fileName()}));
        HttpClient client;
        client.trust(QSslCertificate::fromPath(dir.filePath(u"c.pem"_s)).value(0));
        QCOMPARE(client.get(withPass.base() + u"/pay"_s).status, 200);
    }
};

ZND_TEST_GUILESS_MAIN(TestCloudLimits)
#include "tst_cloudlimits.moc"

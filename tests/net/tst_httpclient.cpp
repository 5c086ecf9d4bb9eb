// The blocking HTTP helper against a loopback server: bodies, errors, the time limit,
// nested requests during a wait and what the log shows.

#include <QElapsedTimer>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>

#include "common/logcapture.h"
#include "common/loopbackhttp.h"
#include "common/zndtest.h"
#include "net/httpclient.h"

using namespace Qt::StringLiterals;

class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void getDecodesUtf8()
    {
        LoopbackHttp server;
        server.setReply(u"/a"_s, u"كتاب 书 book"_s.toUtf8());
        server.setReply(u"/b"_s, "second");
        CHttpClient http;
        QCOMPARE(http.Get(server.baseUrl() + u"/a"_s), u"كتاب 书 book"_s);
        // A second call on the same helper gets its own reply.
        QCOMPARE(http.Get(QUrl(server.baseUrl() + u"/b"_s)), u"second"_s);
        QCOMPARE(http.LastStatus(), 200);
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests[0].method, QByteArray("GET"));
    }

    void getFailureIsEmpty_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << 404;
        QTest::newRow("server error") << 500;
        QTest::newRow("unreachable") << 0;
    }
    void getFailureIsEmpty()
    {
        QFETCH(int, status);
        LoopbackHttp server;
        server.setReply(u"/x"_s, "an error page", status);
        QString url = server.baseUrl() + u"/x"_s;
        if (status == 0) {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            url = u"http://127.0.0.1:%1/x"_s.arg(closed.serverPort());
            closed.close();
        }
        LogCapture log;
        CHttpClient http;
        QCOMPARE(http.Get(url), QString());
        QVERIFY(http.LastError() != 0);
        QVERIFY(log.contains(u"http request error:"_s));
    }

    void postSendsFormAndReturnsErrorBody()
    {
        LoopbackHttp server;
        server.setReply(u"/ok"_s, u"تم"_s.toUtf8());
        server.setReply(u"/bad"_s, R"({"error":"no"})", 400);
        CHttpClient http;
        QCOMPARE(http.Post(server.baseUrl() + u"/ok"_s, "a=1&b=%26"), u"تم"_s);
        QCOMPARE(server.requests[0].method, QByteArray("POST"));
        QCOMPARE(server.requests[0].body, QByteArray("a=1&b=%26"));
        QCOMPARE(server.requests[0].headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));

        // The body of an error reply reaches the caller.
        QCOMPARE(http.Post(QUrl(server.baseUrl() + u"/bad"_s), "{}", "application/json"), uR"({"error":"no"})"_s);
        QCOMPARE(http.LastStatus(), 400);
        QCOMPARE(server.requests[1].headers.value("content-type"), QByteArray("application/json"));
    }

    void postUnreachableIsEmpty()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const QString url = u"http://127.0.0.1:%1/p"_s.arg(closed.serverPort());
        closed.close();
        CHttpClient http;
        QCOMPARE(http.Post(url, "x=1"), QString());
        QVERIFY(http.LastError() != 0);
    }

    // A server that accepts and never answers: the time limit ends the call, and the
    // event loop kept running meanwhile (timers fired, so the window would repaint).
    void silentServerTimesOut()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply never;
        never.never = true;
        server.setReply(u"/silent"_s, never);
        CHttpClient http;
        http.SetTransferTimeout(400);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(20);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(http.Get(server.baseUrl() + u"/silent"_s), QString());
        QVERIFY(http.LastTimedOut());
        QVERIFY2(clock.elapsed() < 5000, "the time limit did not end the wait");
        QVERIFY(ticks >= 5);
        QCOMPARE(http.Post(server.baseUrl() + u"/silent"_s, "x"), QString());
        QVERIFY(http.LastTimedOut());
    }

    // While one request waits, a handler runs a second one on a helper of its own; each
    // call returns its own reply's body.
    void nestedRequestDuringWait()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply slow;
        slow.body = "slow";
        slow.delayMs = 300;
        server.setReply(u"/slow"_s, slow);
        server.setReply(u"/fast"_s, "fast");
        QString nested;
        QTimer::singleShot(50, this, [&] {
            CHttpClient other;
            nested = other.Get(server.baseUrl() + u"/fast"_s);
        });
        CHttpClient http;
        QCOMPARE(http.Get(server.baseUrl() + u"/slow"_s), u"slow"_s);
        QCOMPARE(nested, u"fast"_s);
    }

    void logShowsNoQueryOrBody()
    {
        LoopbackHttp server;
        server.setReply(u"/t"_s, "ok");
        LogCapture log;
        CHttpClient http;
        http.Get(server.baseUrl() + u"/t?key=SECRET1234&q=x"_s);
        http.Post(u"http://user:PASSWORD@127.0.0.1:%1/t?appId=SECRET1234"_s.arg(QUrl(server.baseUrl()).port()),
                  "token=SECRETBODY");
        http.Get(server.baseUrl() + u"/missing?key=SECRET1234"_s);
        QVERIFY(log.contains(u"/t"_s));
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(u"SECRET"_s), qPrintable(line));
            QVERIFY2(!line.contains(u"PASSWORD"_s), qPrintable(line));
        }
    }

    void timeoutSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("unset") << QVariant() << 10000;
        QTest::newRow("set") << QVariant(2500) << 2500;
        QTest::newRow("not a number") << QVariant(u"soon"_s) << 10000;
        QTest::newRow("zero") << QVariant(0) << 10000;
    }
    void timeoutSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        {
            QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s);
            if (stored.isValid())
                s.setValue(u"Net/TransferTimeout"_s, stored);
            else
                s.remove(u"Net/TransferTimeout"_s);
        }
        QCOMPARE(CHttpClient::ConfiguredTransferTimeout(), expected);
        QCOMPARE(CHttpClient().TransferTimeout(), expected);
    }
};

ZND_TEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"

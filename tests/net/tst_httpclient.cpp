// The HTTP helper against a loopback server: bodies, errors and what they say, the time
// limit, cancelling, replies that never wait for one another, and what the log shows.

#include <QElapsedTimer>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>

#include "common/httpwait.h"
#include "common/logcapture.h"
#include "common/loopbackhttp.h"
#include "common/zndtest.h"
#include "httpclient.h"

using namespace Qt::StringLiterals;
using HttpWait::get;
using HttpWait::post;

namespace {
QString closedPortUrl(const QString &path)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString url = u"http://127.0.0.1:%1"_s.arg(closed.serverPort()) + path;
    closed.close();
    return url;
}
} // namespace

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
        QCOMPARE(get(http, server.baseUrl() + u"/a"_s).Text(), u"كتاب 书 book"_s);
        // A second call on the same helper gets its own reply.
        const HttpResult b = get(http, server.baseUrl() + u"/b"_s);
        QCOMPARE(b.Text(), u"second"_s);
        QCOMPARE(b.status, 200);
        QVERIFY(b.Ok() && b.Problem().isEmpty());
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests[0].method, QByteArray("GET"));
    }

    // Each failure says why in words, as the Translate tab and zndtool show it.
    void failuresSayWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("problem");
        QTest::newRow("refused") << 403 << u"the service refused the request (403)"_s;
        QTest::newRow("not found") << 404 << u"the service refused the request (404)"_s;
        QTest::newRow("server error") << 503 << u"the service failed (503)"_s;
        QTest::newRow("unreachable") << 0 << u"cannot reach 127.0.0.1"_s;
    }
    void failuresSayWhy()
    {
        QFETCH(int, status);
        QFETCH(QString, problem);
        LoopbackHttp server;
        server.setReply(u"/x"_s, "an error page", status);
        const QString url = status == 0 ? closedPortUrl(u"/x"_s) : server.baseUrl() + u"/x"_s;
        LogCapture log;
        CHttpClient http;
        const HttpResult r = get(http, url);
        QVERIFY(!r.Ok());
        QCOMPARE(r.status, status);
        QCOMPARE(r.Problem(), problem);
        QVERIFY(log.contains(u"http request error:"_s));
    }

    void postSendsFormAndKeepsErrorBody()
    {
        LoopbackHttp server;
        server.setReply(u"/ok"_s, u"تم"_s.toUtf8());
        server.setReply(u"/bad"_s, R"({"error":"no"})", 400);
        CHttpClient http;
        QCOMPARE(post(http, server.baseUrl() + u"/ok"_s, "a=1&b=%26").Text(), u"تم"_s);
        QCOMPARE(server.requests[0].method, QByteArray("POST"));
        QCOMPARE(server.requests[0].body, QByteArray("a=1&b=%26"));
        QCOMPARE(server.requests[0].headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));

        // The body of an error reply reaches the caller.
        const HttpResult bad = post(http, server.baseUrl() + u"/bad"_s, "{}", "application/json");
        QCOMPARE(bad.Text(), uR"({"error":"no"})"_s);
        QCOMPARE(bad.status, 400);
        QCOMPARE(server.requests[1].headers.value("content-type"), QByteArray("application/json"));
    }

    // A server that accepts and never answers: the time limit ends the request and says so.
    void silentServerTimesOut()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply never;
        never.never = true;
        server.setReply(u"/silent"_s, never);
        CHttpClient http;
        http.SetTransferTimeout(400);
        QElapsedTimer clock;
        clock.start();
        const HttpResult r = get(http, server.baseUrl() + u"/silent"_s);
        QVERIFY(r.timedOut);
        QCOMPARE(r.Problem(), u"no answer within 400 ms"_s);
        QVERIFY2(clock.elapsed() < 5000, "the time limit did not end the request");
        QVERIFY(post(http, server.baseUrl() + u"/silent"_s, "x").timedOut);
        http.SetTransferTimeout(10000);
        HttpResult ten;
        ten.error = QNetworkReply::OperationCanceledError;
        ten.timedOut = true;
        ten.timeoutMs = 10000;
        QCOMPARE(ten.Problem(), u"no answer within 10 s"_s);
    }

    // Two requests at once, the slow one started first: the fast reply is taken in as
    // soon as it arrives, never after the slow one.
    void slowReplyHoldsNoOther()
    {
        LoopbackHttp slowServer, fastServer;
        LoopbackHttp::Reply slow;
        slow.body = "slow";
        slow.delayMs = 1500;
        slowServer.setReply(u"/slow"_s, slow);
        LoopbackHttp::Reply fast;
        fast.body = "fast";
        fast.delayMs = 200;
        fastServer.setReply(u"/fast"_s, fast);
        QElapsedTimer clock;
        clock.start();
        qint64 fastAt = -1, slowAt = -1;
        CHttpClient a, b;
        a.Get(QUrl(slowServer.baseUrl() + u"/slow"_s), this, [&](const HttpResult &) { slowAt = clock.elapsed(); });
        b.Get(QUrl(fastServer.baseUrl() + u"/fast"_s), this, [&](const HttpResult &) { fastAt = clock.elapsed(); });
        QTRY_VERIFY_WITH_TIMEOUT(slowAt >= 0 && fastAt >= 0, 10000);
        QVERIFY2(fastAt < 200 + 100 + 300, qPrintable(u"fast reply taken in after %1 ms"_s.arg(fastAt)));
        QVERIFY(fastAt < slowAt);
    }

    // An aborted request, or one whose context went, calls nobody back.
    void abortedOrOrphanedCallsNobody()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply later;
        later.body = "late";
        later.delayMs = 200;
        server.setReply(u"/late"_s, later);
        CHttpClient http;
        int calls = 0;
        CHttpCall call = http.Get(QUrl(server.baseUrl() + u"/late"_s), this, [&](const HttpResult &) { ++calls; });
        QVERIFY(call.IsRunning());
        call.Abort();
        QVERIFY(!call.IsRunning());
        {
            QObject gone;
            http.Get(QUrl(server.baseUrl() + u"/late"_s), &gone, [&](const HttpResult &) { ++calls; });
        }
        QTest::qWait(600);
        QCOMPARE(calls, 0);
        QCOMPARE(get(http, server.baseUrl() + u"/late"_s).Text(), u"late"_s); // the helper goes on working
    }

    void logShowsNoQueryOrBody()
    {
        LoopbackHttp server;
        server.setReply(u"/t"_s, "ok");
        LogCapture log;
        CHttpClient http;
        get(http, server.baseUrl() + u"/t?key=SECRET1234&q=x"_s);
        post(http, u"http://user:PASSWORD@127.0.0.1:%1/t?appId=SECRET1234"_s.arg(QUrl(server.baseUrl()).port()),
             "token=SECRETBODY");
        get(http, server.baseUrl() + u"/missing?key=SECRET1234"_s);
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

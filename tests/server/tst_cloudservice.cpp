// The service through real HTTP: a zndcloud process on 127.0.0.1, on SQLite or on a
// PostgreSQL cluster started for the test (ZNDCLOUD_TEST_BACKEND=postgres).
#include "cloudfixture.h"
#include "pgcluster.h"
#include "common/zndtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>

namespace {
QByteArray uploadBody(const QJsonObject &o)
{
    return "data=" + QJsonDocument(o).toJson(QJsonDocument::Compact).toBase64();
}

QJsonObject json(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

QJsonArray sampleNotebook()
{
    return {QJsonObject{{u"type"_s, 2}, {u"word"_s, u"كتاب"_s}, {u"desc"_s, u"book; 书"_s}},
            QJsonObject{{u"type"_s, 3}, {u"word"_s, u"学习"_s}, {u"desc"_s, u"to study"_s}},
            QJsonObject{{u"type"_s, 2}, {u"word"_s, u"قرأ \"quoted\" + plus"_s}, {u"desc"_s, QString()}}};
}

QJsonArray sampleMyWords()
{
    return {QJsonObject{{u"word"_s, u"مدرسة"_s}, {u"desc"_s, u"school 学校"_s}, {u"kind"_s, u"n."_s},
                        {u"phonetic"_s, u"madrasa"_s}, {u"synonym"_s, u"معهد"_s}, {u"comment"_s, QString()},
                        {u"example"_s, u"ذهبت إلى المدرسة"_s}},
            QJsonObject{},
            QJsonObject{{u"word"_s, u"汉字"_s}, {u"desc"_s, u"Chinese character"_s}, {u"kind"_s, QString()},
                        {u"phonetic"_s, u"hànzì"_s}, {u"synonym"_s, QString()}, {u"comment"_s, u"~~~"_s},
                        {u"example"_s, QString()}}};
}
} // namespace

class TestCloudService : public QObject
{
    Q_OBJECT

private:
    QString m_strBackend;
    QTemporaryDir m_data;
    PgCluster m_pg;
    QStringList m_storeArgs;
    CloudProcess m_server;
    HttpClient m_http;

    QString url(const QString &pathAndQuery) const { return m_server.base() + pathAndQuery; }
    QString syncUrl(const char *list, const char *act, const QString &device) const
    {
        return url(u"/sync_%1_json.php?act=%2&deviceid=%3"_s.arg(QLatin1StringView(list), QLatin1StringView(act),
                                                                  device));
    }
    // Registers `device` and returns the token the service offers.
    QByteArray registerDevice(const QString &device)
    {
        const HttpReply r = m_http.get(url(u"/autoregister.php?devicetype=10&deviceid=%1&version=3"_s.arg(device)));
        if (r.status != 200)
            return {};
        return json(r.body).value(u"token"_s).toString().toLatin1();
    }

private slots:
    void initTestCase()
    {
        m_strBackend = qEnvironmentVariable("ZNDCLOUD_TEST_BACKEND", u"sqlite"_s);
        QVERIFY(m_data.isValid());
        m_storeArgs = QStringList{u"--data"_s, m_data.path()};
        QString why;
        const PgCluster::TestBackend backend = m_pg.startForTest(&m_storeArgs, &why);
        if (backend == PgCluster::TestBackend::Skip)
            QSKIP(qPrintable(why));
        QVERIFY2(backend != PgCluster::TestBackend::Failed, qPrintable(why));
        QVERIFY(m_server.start(m_storeArgs, {u"--max-rows"_s, u"10"_s, u"--max-string"_s, u"100"_s,
                                             u"--max-body"_s, u"4096"_s, u"--register-rate"_s, u"10000"_s,
                                             u"--link-rate"_s, u"10000"_s, u"--link-code-lifetime"_s, u"3"_s}));
    }

    void cleanupTestCase() { m_server.stop(); }

    // Upload, sync time, download: the same rows in the same order and the same time.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("download");
        QTest::addColumn<QJsonArray>("rows");
        QTest::newRow("notebook") << u"notebook"_s << u"getnotebook"_s << sampleNotebook();
        QTest::newRow("personal words") << u"myword"_s << u"getmyword"_s << sampleMyWords();
    }
    void roundTrip()
    {
        QFETCH(QString, list);
        QFETCH(QString, download);
        QFETCH(QJsonArray, rows);
        const QString device = u"ZNDPC_RT_"_s + list;
        const QByteArray token = registerDevice(device);
        QCOMPARE(token.size(), 43);
        const QString key = list == "notebook"_L1 ? u"notebooks"_s : u"mywords"_s;
        const QString base = url(u"/sync_%1_json.php?deviceid=%2&act="_s.arg(list, device));

        // Never uploaded: older than any stamp a program holds, and an empty list.
        HttpReply r = m_http.get(base + u"getsynctime"_s, token);
        QCOMPARE(r.status, 200);
        QCOMPARE(json(r.body).value(u"serverTime"_s).toString(), u"2000-01-01T00:00:00Z"_s);
        r = m_http.get(base + download, token);
        QCOMPARE(r.status, 200);
        QCOMPARE(json(r.body).value(key).toArray(), QJsonArray());

        r = m_http.post(base + u"syncdata"_s, uploadBody({{key, rows}}), token);
        QCOMPARE(r.status, 200);
        QVERIFY(r.contentType.startsWith("application/json"));
        const QString stamp = json(r.body).value(u"serverTime"_s).toString();
        const QDateTime t = QDateTime::fromString(stamp, Qt::ISODate);
        QVERIFY(t.isValid());
        QCOMPARE(t.timeSpec(), Qt::UTC);
        QVERIFY(qAbs(t.secsTo(QDateTime::currentDateTimeUtc())) < 60);

        r = m_http.get(base + u"getsynctime"_s, token);
        QCOMPARE(json(r.body).value(u"serverTime"_s).toString(), stamp);
        r = m_http.get(base + download, token);
        QCOMPARE(r.status, 200);
        QCOMPARE(json(r.body).value(u"serverTime"_s).toString(), stamp);
        QCOMPARE(json(r.body).value(key).toArray(), rows);

        // A second upload replaces the list whole.
        const QJsonArray shorter{rows.at(0)};
        QCOMPARE(m_http.post(base + u"syncdata"_s, uploadBody({{key, shorter}}), token).status, 200);
        QCOMPARE(json(m_http.get(base + download, token).body).value(key).toArray(), shorter);
    }

    // The raw form body, one whose "+" arrived as spaces, and a percent-encoded one agree.
    void formEncodings_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("raw Base64") << 0;
        QTest::newRow("plus read as space") << 1;
        QTest::newRow("percent-encoded") << 2;
    }
    void formEncodings()
    {
        QFETCH(int, variant);
        const QString device = u"ZNDPC_FORM_%1"_s.arg(variant);
        const QByteArray token = registerDevice(device);
        // "~~~" and "??>" have "+" and "/" in their Base64.
        const QJsonArray rows{QJsonObject{{u"type"_s, 2}, {u"word"_s, u"~~~"_s}, {u"desc"_s, u"?\x3f>"_s}}};
        QByteArray b64 = QJsonDocument(QJsonObject{{u"notebooks"_s, rows}}).toJson(QJsonDocument::Compact).toBase64();
        QVERIFY(b64.contains('+') && b64.contains('/'));
        if (variant == 1)
            b64.replace('+', ' ');
        else if (variant == 2)
            b64 = b64.toPercentEncoding();
        QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", device), "data=" + b64, token).status, 200);
        QCOMPARE(json(m_http.get(syncUrl("notebook", "getnotebook", device), token).body)
                     .value(u"notebooks"_s).toArray(),
                 rows);
    }

    // Who may register, read and write a device id: a token binds when it is issued, and
    // nothing without it changes a device or tells whether the id exists.
    void takeOver_data()
    {
        QTest::addColumn<QString>("state");  // the device before: unknown, bound, reset
        QTest::addColumn<QString>("action"); // register, read, upload
        QTest::addColumn<QString>("token");  // none, own (the one issued), wrong
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("tokenGiven");
        QTest::newRow("unknown registers") << u"unknown"_s << u"register"_s << u"none"_s << 200 << true;
        QTest::newRow("unknown registers with a made-up token") << u"unknown"_s << u"register"_s << u"wrong"_s << 200 << true;
        QTest::newRow("unknown reads") << u"unknown"_s << u"read"_s << u"none"_s << 403 << false;
        QTest::newRow("unknown uploads") << u"unknown"_s << u"upload"_s << u"wrong"_s << 403 << false;
        QTest::newRow("bound registers without") << u"bound"_s << u"register"_s << u"none"_s << 403 << false;
        QTest::newRow("bound registers with a wrong one") << u"bound"_s << u"register"_s << u"wrong"_s << 403 << false;
        QTest::newRow("bound registers with its own") << u"bound"_s << u"register"_s << u"own"_s << 200 << false;
        QTest::newRow("bound reads without") << u"bound"_s << u"read"_s << u"none"_s << 403 << false;
        QTest::newRow("bound reads with a wrong one") << u"bound"_s << u"read"_s << u"wrong"_s << 403 << false;
        QTest::newRow("bound reads with its own") << u"bound"_s << u"read"_s << u"own"_s << 200 << false;
        QTest::newRow("bound uploads with a wrong one") << u"bound"_s << u"upload"_s << u"wrong"_s << 403 << false;
        QTest::newRow("bound uploads without") << u"bound"_s << u"upload"_s << u"none"_s << 403 << false;
        QTest::newRow("reset registers without") << u"reset"_s << u"register"_s << u"none"_s << 403 << false;
        QTest::newRow("reset registers with the old one") << u"reset"_s << u"register"_s << u"own"_s << 403 << false;
        QTest::newRow("reset reads with the old one") << u"reset"_s << u"read"_s << u"own"_s << 403 << false;
        QTest::newRow("reset uploads without") << u"reset"_s << u"upload"_s << u"none"_s << 403 << false;
    }
    void takeOver()
    {
        QFETCH(QString, state);
        QFETCH(QString, action);
        QFETCH(QString, token);
        QFETCH(int, status);
        QFETCH(bool, tokenGiven);
        static int serial = 0;
        const QString device = u"ZNDPC_TAKE%1"_s.arg(++serial);
        QByteArray own;
        if (state != "unknown"_L1) {
            own = registerDevice(device);
            QCOMPARE(own.size(), 43);
            QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", device), uploadBody({{u"notebooks"_s, sampleNotebook()}}),
                                 own).status, 200);
        }
        if (state == "reset"_L1)
            QCOMPARE(runZndcloud(QStringList{u"token"_s, u"reset"_s, device} + m_storeArgs).exitCode, 0);
        const QByteArray offered = token == "own"_L1 ? own : token == "wrong"_L1 ? QByteArray(43, 'A') : QByteArray();
        HttpReply r;
        if (action == "register"_L1)
            r = m_http.get(url(u"/autoregister.php?devicetype=10&deviceid=%1&version=3"_s.arg(device)), offered);
        else if (action == "read"_L1)
            r = m_http.get(syncUrl("notebook", "getnotebook", device), offered);
        else
            r = m_http.post(syncUrl("notebook", "syncdata", device), uploadBody({{u"notebooks"_s, QJsonArray{}}}), offered);
        QCOMPARE(r.status, status);
        QCOMPARE(json(r.body).contains(u"token"_s), tokenGiven);
        if (status == 403) // one text whether the id exists or not
            QCOMPARE(json(r.body).value(u"error"_s).toString(), u"wrong or missing device token"_s);
        // The lists are as they were.
        const CommandResult e = runZndcloud(QStringList{u"export"_s, device} + m_storeArgs);
        if (state == "unknown"_L1) {
            QCOMPARE(e.exitCode == 0, tokenGiven); // registered now, or still unknown
        } else {
            QCOMPARE(e.exitCode, 0);
            QCOMPARE(json(e.out.toUtf8()).value(u"notebook"_s).toObject().value(u"notebooks"_s).toArray(),
                     sampleNotebook());
        }
    }

    // A device that lost its token: the administrator resets it and hands its owner a code,
    // with which it links back to its lists; the old token opens nothing any more.
    void resetAndLinkBack()
    {
        const QString device = u"ZNDPC_LOST"_s;
        const QByteArray old = registerDevice(device);
        QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", device), uploadBody({{u"notebooks"_s, sampleNotebook()}}),
                             old).status, 200);
        const CommandResult c = runZndcloud(QStringList{u"token"_s, u"reset"_s, device} + m_storeArgs);
        QCOMPARE(c.exitCode, 0);
        const QString code = c.out.trimmed().section(u' ', -1);
        QCOMPARE(code.size(), 8);
        HttpReply r = m_http.post(url(u"/link.php?act=join&deviceid=%1&code=%2"_s.arg(device, code)), {});
        QCOMPARE(r.status, 200);
        const QByteArray fresh = json(r.body).value(u"token"_s).toString().toLatin1();
        QCOMPARE(fresh.size(), 43);
        QCOMPARE(json(m_http.get(syncUrl("notebook", "getnotebook", device), fresh).body).value(u"notebooks"_s).toArray(),
                 sampleNotebook());
        QCOMPARE(m_http.get(syncUrl("notebook", "getnotebook", device), old).status, 403);
        // The code was for once.
        QCOMPARE(m_http.post(url(u"/link.php?act=join&deviceid=%1&code=%2"_s.arg(device, code)), {}).status, 403);
        // A reset device cannot be taken into another account with that account's code.
        QCOMPARE(runZndcloud(QStringList{u"token"_s, u"reset"_s, device} + m_storeArgs).exitCode, 0);
        const QByteArray stranger = registerDevice(u"ZNDPC_STRANGER"_s);
        r = m_http.post(url(u"/link.php?act=code&deviceid=ZNDPC_STRANGER"_s), {}, stranger);
        QCOMPARE(r.status, 200);
        r = m_http.post(url(u"/link.php?act=join&deviceid=%1&code=%2"_s.arg(device, json(r.body).value(u"code"_s).toString())), {});
        QCOMPARE(r.status, 403);
        QVERIFY(!json(r.body).contains(u"token"_s));
    }

    // Linking: a code from one device brings another into its account; codes are single
    // use, short-lived and void after five wrong tries; unlinking gives the device back its
    // own, empty lists.
    void linking()
    {
        const QString a = u"ZNDPC_LINK_A"_s;
        const QString b = u"ZNDPC_LINK_B"_s;
        const QByteArray tokenA = registerDevice(a);
        QCOMPARE(m_http.post(syncUrl("myword", "syncdata", a), uploadBody({{u"mywords"_s, sampleMyWords()}}), tokenA).status,
                 200);
        const auto newCode = [&](const QString &device, const QByteArray &token) {
            const HttpReply r = m_http.post(url(u"/link.php?act=code&deviceid=%1"_s.arg(device)), {}, token);
            return r.status == 200 ? json(r.body).value(u"code"_s).toString() : QString();
        };
        const auto joinUrl = [&](const QString &device, const QString &code) {
            return url(u"/link.php?act=join&deviceid=%1&code=%2"_s.arg(device, code));
        };
        QCOMPARE(m_http.post(url(u"/link.php?act=code&deviceid=%1"_s.arg(a)), {}).status, 403); // needs A's token
        const QString code = newCode(a, tokenA);
        QCOMPARE(code.size(), 8);
        for (QChar ch : code)
            QVERIFY(QByteArrayView("ABCDEFGHJKMNPQRSTUVWXYZ23456789").contains(char(ch.unicode())));

        // B, never seen before, joins (typed in lower case with a dash) and gets its token.
        HttpReply r = m_http.post(joinUrl(b, code.left(4).toLower() + u'-' + code.mid(4)), {});
        QCOMPARE(r.status, 200);
        const QByteArray tokenB = json(r.body).value(u"token"_s).toString().toLatin1();
        QCOMPARE(tokenB.size(), 43);
        QCOMPARE(json(m_http.get(syncUrl("myword", "getmyword", b), tokenB).body).value(u"mywords"_s).toArray(),
                 sampleMyWords());
        const QJsonArray one{sampleMyWords().at(0)};
        QCOMPARE(m_http.post(syncUrl("myword", "syncdata", b), uploadBody({{u"mywords"_s, one}}), tokenB).status, 200);
        QCOMPARE(json(m_http.get(syncUrl("myword", "getmyword", a), tokenA).body).value(u"mywords"_s).toArray(), one);
        QCOMPARE(m_http.post(joinUrl(u"ZNDPC_LINK_C"_s, code), {}).status, 403); // used

        // Five wrong tries void a code, even for the right one after them.
        const QString guessed = newCode(a, tokenA);
        for (int i = 0; i < 5; ++i) {
            QString wrong = guessed;
            wrong[7] = wrong[7] == u'A' ? u'B' : u'A';
            wrong[6] = QLatin1Char("CDEFG"[i]);
            if (wrong == guessed)
                wrong[5] = wrong[5] == u'Z' ? u'Y' : u'Z';
            QCOMPARE(m_http.post(joinUrl(u"ZNDPC_LINK_D"_s, wrong), {}).status, 403);
        }
        QCOMPARE(m_http.post(joinUrl(u"ZNDPC_LINK_D"_s, guessed), {}).status, 403);
        QCOMPARE(m_http.post(joinUrl(u"ZNDPC_LINK_D"_s, u"ABCD0123"_s), {}).status, 400);

        // A code that outlived its time.
        const QString late = newCode(a, tokenA);
        QTest::qWait(3100);
        QCOMPARE(m_http.post(joinUrl(u"ZNDPC_LINK_D"_s, late), {}).status, 403);

        // A device that shares its lists cannot move to another account before it leaves.
        const QByteArray tokenE = registerDevice(u"ZNDPC_LINK_E"_s);
        r = m_http.post(joinUrl(b, newCode(u"ZNDPC_LINK_E"_s, tokenE)), {}, tokenB);
        QCOMPARE(r.status, 409);
        // Another device's token does not move B.
        QCOMPARE(m_http.post(joinUrl(b, newCode(u"ZNDPC_LINK_E"_s, tokenE)), {}, tokenE).status, 403);

        // The administrator sees one account with two devices.
        CommandResult c = runZndcloud(QStringList{u"devices"_s} + m_storeArgs);
        QCOMPARE(c.exitCode, 0);
        QVERIFY2(c.out.contains(a + u'\t' + a + u'\t') && c.out.contains(a + u'\t' + b + u'\t'), qPrintable(c.out));

        c = runZndcloud(QStringList{u"unlink"_s, b} + m_storeArgs);
        QVERIFY2(c.exitCode == 0, qPrintable(c.err));
        r = m_http.get(syncUrl("myword", "getmyword", b), tokenB);
        QCOMPARE(r.status, 200);
        QCOMPARE(json(r.body).value(u"mywords"_s).toArray(), QJsonArray());
        QCOMPARE(json(m_http.get(syncUrl("myword", "getmyword", a), tokenA).body).value(u"mywords"_s).toArray(), one);
        QVERIFY(runZndcloud(QStringList{u"unlink"_s, b} + m_storeArgs).exitCode != 0); // alone now
        // Alone again, B may join another account.
        QCOMPARE(m_http.post(joinUrl(b, newCode(u"ZNDPC_LINK_E"_s, tokenE)), {}, tokenB).status, 200);
    }

    // Conditional uploads: stored only while the list's time is still the base, else 409
    // with the current time and nothing changed. Two clients racing on one list (on
    // PostgreSQL through two server processes): exactly one wins each round.
    void conditionalUploads()
    {
        QTemporaryDir otherData;
        CloudProcess other;
        QString second = m_server.base();
        if (m_strBackend == "postgres"_L1) {
            QVERIFY(other.start(QStringList{u"--data"_s, otherData.path()} + m_storeArgs.mid(2)));
            second = other.base();
        }
        const QString device = u"ZNDPC_RACE"_s;
        const QByteArray token = registerDevice(device);
        const QString path = u"/sync_notebook_json.php?act=syncdata&deviceid=%1&base="_s.arg(device);
        const auto rows = [](int round, int client) {
            return QJsonArray{QJsonObject{{u"type"_s, 2}, {u"word"_s, u"w%1_%2"_s.arg(round).arg(client)}, {u"desc"_s, u""_s}}};
        };
        QString base = u"2000-01-01T00:00:00Z"_s;
        QSet<QString> stamps{base};
        for (int round = 0; round < 12; ++round) {
            // Both requests are under way at once.
            QNetworkAccessManager nam;
            QList<QNetworkReply *> replies;
            for (int client = 0; client < 2; ++client) {
                QNetworkRequest req(QUrl((client ? second : m_server.base()) + path + QString::fromLatin1(QUrl::toPercentEncoding(base))));
                req.setRawHeader("X-Device-Token", token);
                req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded"_ba);
                replies << nam.post(req, uploadBody({{u"notebooks"_s, rows(round, client)}}));
            }
            QTRY_VERIFY_WITH_TIMEOUT(replies[0]->isFinished() && replies[1]->isFinished(), 20000);
            int winner = -1;
            QString won;
            QString told;
            for (int client = 0; client < 2; ++client) {
                const int status = replies[client]->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                const QJsonObject o = json(replies[client]->readAll());
                if (status == 200) {
                    QCOMPARE(winner, -1);
                    winner = client;
                    won = o.value(u"serverTime"_s).toString();
                } else {
                    QCOMPARE(status, 409);
                    told = o.value(u"serverTime"_s).toString();
                }
            }
            QVERIFY(winner >= 0);
            QCOMPARE(told, won); // the loser learns the winner's time
            QVERIFY2(!stamps.contains(won), "every change has a time of its own");
            stamps.insert(won);
            const HttpReply now = m_http.get(syncUrl("notebook", "getnotebook", device), token);
            QCOMPARE(json(now.body).value(u"notebooks"_s).toArray(), rows(round, winner));
            QCOMPARE(json(now.body).value(u"serverTime"_s).toString(), won);
            base = won;
        }
        // A stale base changes nothing; no base (an older program) stores as before.
        HttpReply r = m_http.post(url(path + u"2001-01-01T00:00:00Z"_s), uploadBody({{u"notebooks"_s, rows(99, 0)}}), token);
        QCOMPARE(r.status, 409);
        QCOMPARE(json(r.body).value(u"serverTime"_s).toString(), base);
        QCOMPARE(m_http.post(url(path + u"yesterday"_s), uploadBody({{u"notebooks"_s, rows(99, 0)}}), token).status, 400);
        r = m_http.post(syncUrl("notebook", "syncdata", device), uploadBody({{u"notebooks"_s, rows(99, 1)}}), token);
        QCOMPARE(r.status, 200);
        QVERIFY(json(r.body).value(u"serverTime"_s).toString() > base);
    }

    // Administration never creates a store, and names what it cannot find.
    void administrationErrors()
    {
        QTemporaryDir empty;
        const QString typo = empty.filePath(u"typo"_s);
        CommandResult c = runZndcloud({u"devices"_s, u"--data"_s, typo});
        QVERIFY(c.exitCode != 0);
        QVERIFY2(c.err.contains(u"no store"_s), qPrintable(c.err));
        QVERIFY(!QFileInfo::exists(typo));
        c = runZndcloud(QStringList{u"export"_s, u"ZNDPC_NOBODY"_s} + m_storeArgs);
        QVERIFY(c.exitCode != 0);
        QVERIFY2(c.err.contains(u"no device ZNDPC_NOBODY"_s), qPrintable(c.err));
        QCOMPARE(c.out, QString());
        c = runZndcloud(QStringList{u"devices"_s} + m_storeArgs);
        QCOMPARE(c.exitCode, 0);
        QVERIFY2(!c.err.contains(u"NOTICE"_s), qPrintable(c.err));
    }

    // Bad input: a clear status, {"error": ...}, and the stored list stays as it was.
    void badInput_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const auto b64 = [](const QByteArray &jsonText) { return "data=" + jsonText.toBase64(); };
        const QString up = u"act=syncdata&deviceid=ZNDPC_BAD"_s;
        QTest::newRow("malformed Base64") << u"POST"_s << up << "data=@@notbase64@@"_ba << 400;
        QTest::newRow("Base64 cut short") << u"POST"_s << up << "data=eyJub3RlYm9va3MiOltdf"_ba << 400;
        QTest::newRow("no data field") << u"POST"_s << up << "notebooks=[]"_ba << 400;
        QTest::newRow("JSON array, not an object") << u"POST"_s << up << b64("[1,2]") << 400;
        QTest::newRow("not JSON") << u"POST"_s << up << b64("notebooks") << 400;
        QTest::newRow("list is not an array") << u"POST"_s << up << b64(R"({"notebooks":{"word":"a"}})") << 400;
        QTest::newRow("row is not an object") << u"POST"_s << up << b64(R"({"notebooks":["a"]})") << 400;
        QTest::newRow("type not an integer") << u"POST"_s << up << b64(R"({"notebooks":[{"type":2.5,"word":"a"}]})") << 400;
        QTest::newRow("type as a string") << u"POST"_s << up << b64(R"({"notebooks":[{"type":"2","word":"a"}]})") << 400;
        QTest::newRow("word not a string") << u"POST"_s << up << b64(R"({"notebooks":[{"type":2,"word":7}]})") << 400;
        QTest::newRow("string over the limit")
            << u"POST"_s << up << b64(R"({"notebooks":[{"type":2,"word":")" + QByteArray(101, 'w') + R"("}]})") << 400;
        QByteArray many = R"({"notebooks":[)";
        for (int i = 0; i < 11; ++i)
            many += (i ? ",": "") + QByteArray(R"({"type":2,"word":"w"})");
        QTest::newRow("rows over the limit") << u"POST"_s << up << b64(many + "]}") << 400;
        for (const QString &id : {u""_s, u"a b"_s, u"x'--"_s, u"ZNDPC_%C3%A9"_s, QString(65, u'a')})
            QTest::addRow("device id \"%s\"", qPrintable(id))
                << u"GET"_s << u"act=getnotebook&deviceid="_s + id << QByteArray() << 400;
        QTest::newRow("no device id") << u"GET"_s << u"act=getnotebook"_s << QByteArray() << 400;
        QTest::newRow("unknown act") << u"GET"_s << u"act=drop&deviceid=ZNDPC_BAD"_s << QByteArray() << 400;
        QTest::newRow("upload by GET") << u"GET"_s << up << QByteArray() << 405;
        QTest::newRow("download by POST") << u"POST"_s << u"act=getnotebook&deviceid=ZNDPC_BAD"_s << QByteArray() << 405;
    }
    void badInput()
    {
        QFETCH(QString, method);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        static QByteArray token;
        static QByteArray stored;
        if (token.isEmpty()) {
            token = registerDevice(u"ZNDPC_BAD"_s);
            QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", u"ZNDPC_BAD"_s),
                                 uploadBody({{u"notebooks"_s, sampleNotebook()}}), token).status, 200);
            stored = m_http.get(syncUrl("notebook", "getnotebook", u"ZNDPC_BAD"_s), token).body;
        }
        const QString target = url(u"/sync_notebook_json.php?"_s + query);
        const HttpReply r = method == "POST"_L1 ? m_http.post(target, body, token) : m_http.get(target, token);
        QCOMPARE(r.status, status);
        QVERIFY2(!json(r.body).value(u"error"_s).toString().isEmpty(), r.body.constData());
        QCOMPARE(m_http.get(syncUrl("notebook", "getnotebook", u"ZNDPC_BAD"_s), token).body, stored);
    }

    // A body over the limit is refused from its head alone: the answer comes while the
    // client has sent no byte of it.
    void oversizedBodyRefusedEarly_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        const QByteArray up = "POST /sync_notebook_json.php?act=syncdata&deviceid=ZNDPC_BIG HTTP/1.1\r\nHost: x\r\n";
        QTest::newRow("10 GB announced") << up + "Content-Length: 10000000000\r\n\r\n" << 413;
        QTest::newRow("one byte over") << up + "Content-Length: 4097\r\n\r\n" << 413;
        QTest::newRow("chunked") << up + "Transfer-Encoding: chunked\r\n\r\n" << 411;
        QTest::newRow("two lengths") << up + "Content-Length: 10\r\nContent-Length: 20\r\n\r\n" << 400;
        QTest::newRow("head over 64 KiB") << up + "X-Filler: " + QByteArray(70000, 'f') << 431;
    }
    void oversizedBodyRefusedEarly()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        static QByteArray token;
        static QByteArray stored;
        if (token.isEmpty()) {
            token = registerDevice(u"ZNDPC_BIG"_s);
            QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", u"ZNDPC_BIG"_s),
                                 uploadBody({{u"notebooks"_s, sampleNotebook()}}), token).status, 200);
            stored = m_http.get(syncUrl("notebook", "getnotebook", u"ZNDPC_BIG"_s), token).body;
        }

        QTcpSocket socket;
        const QUrl base(m_server.base());
        socket.connectToHost(base.host(), quint16(base.port()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(head);
        QByteArray answer;
        while (!(answer.contains("\r\n\r\n") && answer.endsWith('}')) && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer.left(80).constData());
        QVERIFY(answer.contains("\r\nConnection: close\r\n"));
        QVERIFY(answer.contains(R"({"error":)"));
        QCOMPARE(m_http.get(syncUrl("notebook", "getnotebook", u"ZNDPC_BIG"_s), token).body, stored);
    }

    // An ordinary client posting too much gets the 413 too, and a body right at the limit
    // is read (and judged on its content).
    void bodyLimitThroughClient()
    {
        const QByteArray token = registerDevice(u"ZNDPC_LIMIT"_s);
        const QString up = syncUrl("notebook", "syncdata", u"ZNDPC_LIMIT"_s);
        HttpReply r = m_http.post(up, "data=" + QByteArray(5000, 'A'), token);
        QCOMPARE(r.status, 413);
        QVERIFY(json(r.body).contains(u"error"_s));
        r = m_http.post(up, "data=" + QByteArray(4096 - 5, 'A'), token);
        QCOMPARE(r.status, 400);
        QCOMPARE(json(m_http.get(syncUrl("notebook", "getsynctime", u"ZNDPC_LIMIT"_s), token).body)
                     .value(u"serverTime"_s).toString(), u"2000-01-01T00:00:00Z"_s);
    }

    // Requests one after another on one connection, written in one go, are each answered.
    void pipelinedRequests()
    {
        const QString device = u"ZNDPC_PIPE"_s;
        const QByteArray token = registerDevice(device);
        const QByteArray body = uploadBody({{u"notebooks"_s, sampleNotebook()}});
        const QByteArray path = "/sync_notebook_json.php?deviceid=" + device.toLatin1() + "&act=";
        const QByteArray headers = "Host: x\r\nX-Device-Token: " + token + "\r\n";
        QTcpSocket socket;
        const QUrl base(m_server.base());
        socket.connectToHost(base.host(), quint16(base.port()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write("POST " + path + "syncdata HTTP/1.1\r\n" + headers + "Content-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body + "GET " + path +
                     "getnotebook HTTP/1.1\r\n" + headers + "\r\n");
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll(), answer.count("HTTP/1.1 200 ") == 2
                                  && answer.endsWith("Z\"}")), 10000);
        QVERIFY(answer.contains("\u0643") || answer.contains(u"كتاب"_s.toUtf8()));
    }

    // The tip as the administrator sets it, in the tip reply and escaped on the home page.
    void tipOnAndOff()
    {
        const QString tipUrl = url(u"/getmessagetips_json.php?deviceid=ZNDPC_TIP&type=10"_s);
        QJsonObject tip = json(m_http.get(tipUrl).body);
        QCOMPARE(tip.value(u"display"_s).toBool(), false);

        const QString title = u"<b>New & 'better'</b> 新"_s;
        const QString link = u"https://example.org/?a=1&b=2"_s;
        CommandResult c = runZndcloud(QStringList{u"tip"_s, u"set"_s, title, link} + m_storeArgs);
        QVERIFY2(c.exitCode == 0, qPrintable(c.err));
        tip = json(m_http.get(tipUrl).body);
        QCOMPARE(tip.value(u"title"_s).toString(), title);
        QCOMPARE(tip.value(u"url"_s).toString(), link);
        QCOMPARE(tip.value(u"display"_s).toBool(), true);
        const QString home = QString::fromUtf8(m_http.get(url(u"/mini_index.php"_s)).body);
        QVERIFY(home.contains(u"&lt;b&gt;New &amp; &#39;better&#39;&lt;/b&gt; 新"_s));
        QVERIFY(home.contains(u"href=\"https://example.org/?a=1&amp;b=2\""_s));
        QVERIFY(!home.contains(u"<b>New"_s));

        c = runZndcloud(QStringList{u"tip"_s, u"off"_s} + m_storeArgs);
        QCOMPARE(c.exitCode, 0);
        QCOMPARE(json(m_http.get(tipUrl).body).value(u"display"_s).toBool(), false);
        QVERIFY(!QString::fromUtf8(m_http.get(url(u"/mini_index.php"_s)).body).contains(u"New"_s));
    }

    void pages()
    {
        HttpReply r = m_http.get(url(u"/mini_index.php"_s));
        QCOMPARE(r.status, 200);
        QVERIFY(r.contentType.startsWith("text/html"));
        const QString page = QString::fromUtf8(r.body);
        QVERIFY(page.contains(u"Welcome"_s) && page.contains(u"欢迎"_s) && page.contains(u"أهلاً"_s));
        QVERIFY(!page.contains(u"{{"_s));
        r = m_http.get(url(u"/pay"_s));
        QCOMPARE(r.status, 200);
        QVERIFY(r.contentType.startsWith("text/html"));
        QCOMPARE(m_http.get(url(u"/nothing.php"_s)).status, 404);
    }

    // Feedback is stored as text; "&" and "=" in the name survive, bad content stores nothing.
    void feedback()
    {
        const QString text = u"التطبيق رائع <script>x</script>\n很好用"_s;
        const QString post = url(u"/zindar/feedback.php?deviceid=ZNDPC_FB&type=1"_s);
        HttpReply r = m_http.post(post, "username=Ali & co=1&content=" + text.toUtf8().toBase64());
        QCOMPARE(r.status, 200);
        QVERIFY(r.body.contains("feedback_is_ok"));
        r = m_http.post(post, "username=Ali&content=%%%");
        QCOMPARE(r.status, 400);
        QVERIFY(!r.body.contains("feedback_is_ok"));
        QCOMPARE(m_http.post(post, "content=" + text.toUtf8().toBase64()).status, 400);

        const CommandResult c = runZndcloud(QStringList{u"feedback"_s, u"list"_s} + m_storeArgs);
        QCOMPARE(c.exitCode, 0);
        QCOMPARE(c.out.count(u"ZNDPC_FB"_s), 1);
        QVERIFY(c.out.contains(u"from: Ali & co=1\n"_s));
        QVERIFY(c.out.contains(text));
    }

    // The administration commands read the same store.
    void devicesAndExport()
    {
        const QString device = u"ZNDPC_EXPORT"_s;
        const QByteArray token = registerDevice(device);
        QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", device), uploadBody({{u"notebooks"_s, sampleNotebook()}}),
                             token).status, 200);
        CommandResult c = runZndcloud(QStringList{u"export"_s, device} + m_storeArgs);
        QVERIFY2(c.exitCode == 0, qPrintable(c.err));
        const QJsonObject o = json(c.out.toUtf8());
        QCOMPARE(o.value(u"notebook"_s).toObject().value(u"notebooks"_s).toArray(), sampleNotebook());
        QCOMPARE(o.value(u"myword"_s).toObject().value(u"serverTime"_s).toString(), u"2000-01-01T00:00:00Z"_s);

        c = runZndcloud(QStringList{u"devices"_s} + m_storeArgs);
        QCOMPARE(c.exitCode, 0);
        const QStringList lines = c.out.split(u'\n');
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString &l) { return l.startsWith(device + u'\t' + device + u'\t'); });
        QVERIFY(line != lines.end());
        QCOMPARE(line->split(u'\t').value(4), u"bound"_s);
        QCOMPARE(line->split(u'\t').value(5), u"3"_s);
    }

    // SQLite: the write-ahead log is copied into the database file while the service runs
    // (requests leave that to a connection of its own), so the log does not grow for ever.
    void sqliteLogCheckpointed()
    {
        if (m_strBackend != "sqlite"_L1)
            QSKIP("SQLite only");
        const QString device = u"ZNDPC_CHECKPOINT"_s;
        const QByteArray token = registerDevice(device);
        const QJsonArray rows{QJsonObject{{u"type"_s, 2}, {u"word"_s, u"نقطة_تفتيش"_s}, {u"desc"_s, u"检查点"_s}}};
        QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", device), uploadBody({{u"notebooks"_s, rows}}), token).status,
                 200);
        // A copy of the database file alone, without its log, holds the list once checkpointed.
        const QString copy = m_data.filePath(u"copy.db"_s);
        const auto listInFile = [&] {
            QFile::remove(copy);
            if (!QFile::copy(m_data.filePath(u"zndcloud.db"_s), copy))
                return false;
            bool found = false;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"copy"_s);
                db.setDatabaseName(copy);
                QSqlQuery q(db);
                found = db.open() && q.exec(u"SELECT count(*) FROM cloud_lists WHERE device_id = 'ZNDPC_CHECKPOINT'"_s)
                        && q.next() && q.value(0).toInt() == 1;
            }
            QSqlDatabase::removeDatabase(u"copy"_s);
            return found;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listInFile(), 5000);
    }

    // SQLite: under a stream of writes with readers beside them the log stays within its
    // limit (checkpoints cut it back).
    void sqliteLogBounded()
    {
        if (m_strBackend != "sqlite"_L1)
            QSKIP("SQLite only");
        QTemporaryDir dir;
        CloudProcess server;
        const qint64 limit = 512 * 1024;
        QVERIFY(server.start({u"--data"_s, dir.path()}, {u"--wal-limit"_s, QString::number(limit), u"--register-rate"_s,
                                                        u"100000"_s, u"--max-rows"_s, u"1000"_s}));
        HttpClient http;
        const QString device = u"ZNDPC_WAL"_s;
        const HttpReply reg = http.get(server.base() + u"/autoregister.php?devicetype=10&deviceid=%1&version=3"_s.arg(device));
        const QByteArray token = json(reg.body).value(u"token"_s).toString().toLatin1();
        QJsonArray rows;
        for (int i = 0; i < 300; ++i)
            rows.append(QJsonObject{{u"type"_s, 2}, {u"word"_s, u"كلمة%1"_s.arg(i)}, {u"desc"_s, u"word number %1"_s.arg(i)}});
        const QByteArray body = uploadBody({{u"notebooks"_s, rows}});
        const QString wal = dir.filePath(u"zndcloud.db-wal"_s);
        QNetworkAccessManager readers;
        qint64 largest = 0;
        QList<QNetworkReply *> pending;
        for (int i = 0; i < 400; ++i) {
            // Readers under way while the writes go on.
            QNetworkRequest read(QUrl(server.base() + u"/sync_notebook_json.php?act=getnotebook&deviceid=%1"_s.arg(device)));
            read.setRawHeader("X-Device-Token", token);
            pending << readers.get(read);
            QCOMPARE(http.post(server.base() + u"/sync_notebook_json.php?act=syncdata&deviceid=%1"_s.arg(device), body, token)
                         .status,
                     200);
            if (i % 10 == 0) {
                QCoreApplication::processEvents();
                for (QNetworkReply *r : std::as_const(pending)) {
                    if (r->isFinished())
                        r->deleteLater();
                }
                pending.removeIf([](QNetworkReply *r) { return r->isFinished(); });
            }
            largest = qMax(largest, QFileInfo(wal).size());
        }
        // Between two checkpoints (a fifth of a second) the writes may add some.
        QVERIFY2(largest < 8 * limit, qPrintable(u"log reached %1 bytes"_s.arg(largest)));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(wal).size() <= limit, 5000);
    }

    // PostgreSQL stopped and started under a running server: 503 meanwhile, then it serves
    // again by itself. A server started while the database is down waits for it.
    void storeComesBack()
    {
        if (m_strBackend != "postgres"_L1)
            QSKIP("PostgreSQL only");
        const QString device = u"ZNDPC_BACK"_s;
        const QByteArray token = registerDevice(device);
        QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", device), uploadBody({{u"notebooks"_s, sampleNotebook()}}),
                             token).status, 200);
        m_pg.stop();
        for (int i = 0; i < 3; ++i) {
            const HttpReply r = m_http.get(syncUrl("notebook", "getnotebook", device), token);
            QCOMPARE(r.status, 503);
        }
        // Started now, this one waits for the database.
        QTemporaryDir otherData;
        CloudProcess waiting;
        QElapsedTimer t;
        t.start();
        bool started = false;
        QThread *resumer = QThread::create([this] {
            QThread::msleep(1500);
            (void)m_pg.resume();
        });
        resumer->start();
        started = waiting.start(QStringList{u"--data"_s, otherData.path()} + m_storeArgs.mid(2));
        resumer->wait();
        delete resumer;
        QVERIFY(started);
        QVERIFY(t.elapsed() >= 1000);
        QTRY_COMPARE_WITH_TIMEOUT(m_http.get(syncUrl("notebook", "getnotebook", device), token).status, 200, 15000);
        QCOMPARE(json(m_http.get(syncUrl("notebook", "getnotebook", device), token).body).value(u"notebooks"_s).toArray(),
                 sampleNotebook());
        HttpClient other;
        QCOMPARE(json(other.get(waiting.base() + u"/sync_notebook_json.php?act=getnotebook&deviceid=%1"_s.arg(device), token)
                          .body)
                     .value(u"notebooks"_s).toArray(),
                 sampleNotebook());
    }

    // PostgreSQL restarted while the server idles: every worker's connection is gone, but only
    // the request that finds it out fails; the others reconnect before theirs.
    void storeRestartCostsOneRequest()
    {
        if (m_strBackend != "postgres"_L1)
            QSKIP("PostgreSQL only");
        QTemporaryDir otherData;
        CloudProcess server;
        QVERIFY(server.start(QStringList{u"--data"_s, otherData.path()} + m_storeArgs.mid(2), {u"--threads"_s, u"4"_s}));
        const QString tip = server.base() + u"/getmessagetips_json.php?deviceid=ZNDPC_RESTART&type=10"_s;
        for (int i = 0; i < 4; ++i)
            QCOMPARE(HttpClient().get(tip).status, 200);
        m_pg.stop();
        QVERIFY(m_pg.resume());
        // A new connection each: the workers take them in turn.
        QString statuses;
        for (int i = 0; i < 8; ++i)
            statuses += QString::number(HttpClient().get(tip).status) + u' ';
        QVERIFY2(statuses.count(u"200"_s) >= 7, qPrintable(statuses));
        // The shared server finds its connections gone too.
        QTRY_COMPARE_WITH_TIMEOUT(m_http.get(url(u"/getmessagetips_json.php?deviceid=ZNDPC_RESTART&type=10"_s)).status, 200,
                                  15000);
    }

    // Two processes on one PostgreSQL database serve the same devices.
    void twoProcessesOneDatabase()
    {
        if (m_strBackend != "postgres"_L1)
            QSKIP("two processes share a PostgreSQL database only");
        QTemporaryDir otherData;
        CloudProcess other;
        QVERIFY(other.start(QStringList{u"--data"_s, otherData.path()} + m_storeArgs.mid(2)));
        const QString device = u"ZNDPC_TWO"_s;
        const QByteArray token = registerDevice(device);
        const QString list = u"/sync_myword_json.php?deviceid=%1&act="_s.arg(device);
        HttpReply r = m_http.post(url(list + u"syncdata"_s), uploadBody({{u"mywords"_s, sampleMyWords()}}), token);
        QCOMPARE(r.status, 200);
        const QString stamp = json(r.body).value(u"serverTime"_s).toString();
        r = m_http.get(other.base() + list + u"getmyword"_s, token);
        QCOMPARE(r.status, 200);
        QCOMPARE(json(r.body).value(u"mywords"_s).toArray(), sampleMyWords());
        QCOMPARE(json(r.body).value(u"serverTime"_s).toString(), stamp);
        // The token bound through one is required by the other.
        QCOMPARE(m_http.get(other.base() + list + u"getmyword"_s).status, 403);
        // And the other way round.
        const QJsonArray one{sampleMyWords().at(0)};
        QCOMPARE(m_http.post(other.base() + list + u"syncdata"_s, uploadBody({{u"mywords"_s, one}}), token).status, 200);
        QCOMPARE(json(m_http.get(url(list + u"getmyword"_s), token).body).value(u"mywords"_s).toArray(), one);
    }

    // With a certificate and key the service speaks HTTPS only.
    void tls()
    {
        if (m_strBackend != "sqlite"_L1)
            QSKIP("TLS does not depend on the store");
        QTemporaryDir dir;
        const QString cert = dir.filePath(u"cert.pem"_s);
        const QString key = dir.filePath(u"key.pem"_s);
        QProcess openssl;
        openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                                     u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s,
                                     u"-keyout"_s, key, u"-out"_s, cert});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
        CloudProcess secure;
        QVERIFY(secure.start(QStringList{u"--data"_s, dir.path()}, {u"--tls-cert"_s, cert, u"--tls-key"_s, key}));
        QVERIFY2(secure.base().startsWith(u"https://127.0.0.1:"_s), qPrintable(secure.base()));

        HttpClient client;
        client.trust(QSslCertificate::fromPath(cert).value(0));
        const HttpReply r = client.get(secure.base() + u"/autoregister.php?devicetype=10&deviceid=ZNDPC_TLS&version=3"_s);
        QCOMPARE(r.status, 200);
        QCOMPARE(json(r.body).value(u"token"_s).toString().size(), 43);
        // Plain HTTP to the same port gets no answer.
        QString plain = secure.base();
        plain.replace(u"https://"_s, u"http://"_s);
        QCOMPARE(HttpClient().get(plain + u"/mini_index.php"_s).status, 0);
    }

    // One line per request; never a token nor a list's content.
    void logging()
    {
        const QString device = u"ZNDPC_LOG"_s;
        const QByteArray token = registerDevice(device);
        const QJsonArray rows{QJsonObject{{u"type"_s, 2}, {u"word"_s, u"secretword"_s}, {u"desc"_s, u"hidden"_s}}};
        QCOMPARE(m_http.post(syncUrl("notebook", "syncdata", device), uploadBody({{u"notebooks"_s, rows}}), token).status,
                 200);
        QCOMPARE(m_http.get(syncUrl("notebook", "getnotebook", device), token).status, 200);
        QTRY_VERIFY(m_server.log().contains(u"GET /sync_notebook_json.php 200"_s));
        const QString log = m_server.log();
        QVERIFY(log.contains(u"POST /sync_notebook_json.php 200"_s));
        QVERIFY(!log.contains(QString::fromLatin1(token)));
        QVERIFY(!log.contains(u"secretword"_s) && !log.contains(u"hidden"_s));
        QVERIFY(!log.contains(device));
    }
};

ZND_TEST_GUILESS_MAIN(TestCloudService)
#include "tst_cloudservice.moc"

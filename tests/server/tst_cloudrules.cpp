// The service's rules without a server: ids, times, form Base64, uploads, feedback bodies,
// tokens; and how the SQLite store keeps a list.
#include "cloudrules.h"
#include "cloudstore.h"
#include "httpfront.h"
#include "common/zndtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace cloud;

class TestCloudRules : public QObject
{
    Q_OBJECT

private slots:
    void deviceId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("program's form") << u"ZNDPC_001122AABBCC"_s << true;
        QTest::newRow("dash") << u"a-b"_s << true;
        QTest::newRow("64 long") << QString(64, u'x') << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("65 long") << QString(65, u'x') << false;
        QTest::newRow("colon") << u"00:11:22"_s << false;
        QTest::newRow("dot") << u"ZNDPC_00.11"_s << false;
        QTest::newRow("dots alone") << u".."_s << false;
        QTest::newRow("slash") << u"a/b"_s << false;
        QTest::newRow("quote") << u"x'--"_s << false;
        QTest::newRow("non-ASCII letter") << u"ZNDPC_é"_s << false;
        QTest::newRow("Arabic digit") << u"ZNDPC_٣"_s << false;
    }
    void deviceId()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(isValidDeviceId(id), valid);
    }

    void serverTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTC, milliseconds dropped")
            << QDateTime(QDate(2013, 5, 1), QTime(10, 20, 30, 750), Qt::UTC) << u"2013-05-01T10:20:30Z"_s;
        QTest::newRow("offset taken to UTC")
            << QDateTime(QDate(2013, 5, 1), QTime(12, 20, 30), Qt::OffsetFromUTC, 7200) << u"2013-05-01T10:20:30Z"_s;
    }
    void serverTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(formatServerTime(time), text);
        // What the program reads back is the same instant.
        QCOMPARE(QDateTime::fromString(text, Qt::ISODate).toSecsSinceEpoch(), time.toSecsSinceEpoch());
        QVERIFY(QDateTime::fromString(neverSyncedTime(), Qt::ISODate) < QDateTime(QDate(2012, 1, 1), QTime(0, 0)));
    }

    void formBase64_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("decoded");
        QTest::addColumn<bool>("ok");
        QTest::newRow("raw") << "fn5+Pz8/"_ba << "~~~???"_ba << true;
        QTest::newRow("plus as space") << "fn5 Pz8/"_ba << "~~~???"_ba << true;
        QTest::newRow("percent-encoded") << "fn5%2BPz8%2F"_ba << "~~~???"_ba << true;
        QTest::newRow("padding encoded") << "QUI%3D"_ba << "AB"_ba << true;
        QTest::newRow("bad character") << "QUI*"_ba << QByteArray() << false;
        QTest::newRow("bad padding") << "Q==="_ba << QByteArray() << false;
    }
    void formBase64()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, decoded);
        QFETCH(bool, ok);
        const auto r = decodeFormBase64(raw);
        QCOMPARE(r.has_value(), ok);
        if (ok)
            QCOMPARE(*r, decoded);
    }

    void formField()
    {
        QCOMPARE(cloud::formField("a=1&data=xyz&data=2", "data").value_or("none"), "xyz"_ba);
        QCOMPARE(cloud::formField("metadata=1", "data").value_or("none"), "none"_ba);
        QCOMPARE(cloud::formField("data", "data").value_or("none"), QByteArray());
    }

    // Uploads are checked and cleaned in one pass over the JSON text: what is kept must read
    // back as the same rows, and anything that is not a well-formed list is refused whole.
    void upload_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("rows"); // empty: refused
        const int nb = int(ListKind::Notebook);
        const int mw = int(ListKind::MyWord);
        QTest::newRow("Arabic and Chinese")
            << nb << u"{\"notebooks\":[{\"type\":2,\"word\":\"كتاب\",\"desc\":\"书 book\"}]}"_s.toUtf8()
            << u"[{\"type\":2,\"word\":\"كتاب\",\"desc\":\"书 book\"}]"_s.toUtf8();
        QTest::newRow("escapes kept, unknown keys dropped, spaces")
            << nb << " { \"x\" : [1, {\"a\": [true, null]}], \"notebooks\" : [ {\"word\":\"a\\\"b\\\\c\\u00e9\\n\",\"type\":3e0,\"extra\":{\"n\":[1]}} ] } "_ba
            << "[{\"type\":3,\"word\":\"a\\\"b\\\\c\\u00e9\\n\"}]"_ba;
        QTest::newRow("escaped key") << nb << "{\"notebooks\":[{\"\\u0077ord\":\"w\"}]}"_ba << R"([{"word":"w"}])"_ba;
        QTest::newRow("repeated key: the last counts")
            << nb << R"({"notebooks":[{"type":"x","type":1}],"notebooks":[{"word":"b"}]})"_ba << R"([{"word":"b"}])"_ba;
        QTest::newRow("empty list and empty row") << mw << R"({"mywords":[{}]})"_ba << R"([{}])"_ba;
        QTest::newRow("personal word fields")
            << mw << R"({"mywords":[{"word":"w","kind":"n.","example":"e","type":9}]})"_ba
            << R"([{"word":"w","kind":"n.","example":"e"}])"_ba;
        // Ten characters are the limit here; an emoji is two UTF-16 units, an escape one.
        QTest::newRow("at the string limit") << nb << u"{\"notebooks\":[{\"word\":\"😀😀😀😀\\u0041\\n\"}]}"_s.toUtf8()
                                             << u"[{\"word\":\"😀😀😀😀\\u0041\\n\"}]"_s.toUtf8();
        QTest::newRow("over the string limit") << nb << u"{\"notebooks\":[{\"word\":\"😀😀😀😀😀x\"}]}"_s.toUtf8()
                                               << QByteArray();
        QTest::newRow("invalid UTF-8") << nb << "{\"notebooks\":[{\"word\":\"\xc3\x28\"}]}"_ba << QByteArray();
        QTest::newRow("overlong UTF-8") << nb << "{\"notebooks\":[{\"word\":\"\xc0\xaf\"}]}"_ba << QByteArray();
        QTest::newRow("UTF-8 surrogate") << nb << "{\"notebooks\":[{\"word\":\"\xed\xa0\x80\"}]}"_ba << QByteArray();
        QTest::newRow("raw control character") << nb << "{\"notebooks\":[{\"word\":\"a\tb\"}]}"_ba << QByteArray();
        QTest::newRow("bad escape") << nb << "{\"notebooks\":[{\"word\":\"\\x41\"}]}"_ba << QByteArray();
        QTest::newRow("cut short") << nb << R"({"notebooks":[{"word":"a"})"_ba << QByteArray();
        QTest::newRow("garbage after") << nb << R"({"notebooks":[]} x)"_ba << QByteArray();
        QTest::newRow("trailing comma") << nb << R"({"notebooks":[{"word":"a"},]})"_ba << QByteArray();
        QTest::newRow("bad number in a dropped key") << nb << R"({"notebooks":[{"n":01}]})"_ba << QByteArray();
        QTest::newRow("type fraction") << nb << R"({"notebooks":[{"type":2.5}]})"_ba << QByteArray();
        QTest::newRow("type out of range") << nb << R"({"notebooks":[{"type":4294967296}]})"_ba << QByteArray();
        QTest::newRow("type as a string") << nb << R"({"notebooks":[{"type":"2"}]})"_ba << QByteArray();
        QTest::newRow("word as null") << nb << R"({"notebooks":[{"word":null}]})"_ba << QByteArray();
        QTest::newRow("no list") << nb << R"({"mywords":[]})"_ba << QByteArray();
        QTest::newRow("list not an array") << nb << R"({"notebooks":{}})"_ba << QByteArray();
        QTest::newRow("row not an object") << nb << R"({"notebooks":[[]]})"_ba << QByteArray();
        QTest::newRow("too deep") << nb << "{\"x\":" + QByteArray(300, '[') + QByteArray(300, ']') + ",\"notebooks\":[]}"
                                  << QByteArray();
        QTest::newRow("three rows, two allowed") << nb << R"({"notebooks":[{},{},{}]})"_ba << QByteArray();
    }
    void upload()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, rows);
        const Limits limits{1 << 20, 2, 10};
        const ParsedList parsed = parseUpload(ListKind(kind), "data=" + json.toBase64(), limits);
        QCOMPARE(parsed.error.isEmpty(), !rows.isEmpty());
        if (rows.isEmpty())
            return;
        QJsonParseError err{};
        const QJsonArray got = QJsonDocument::fromJson(parsed.itemsJson, &err).array();
        QCOMPARE(err.error, QJsonParseError::NoError);
        QCOMPARE(got, QJsonDocument::fromJson(rows).array());
        QCOMPARE(parsed.count, got.size());
    }

    // SQLite keeps a list's UTF-8 bytes as they came; a store written when lists were kept
    // as text reads the same.
    void storedListBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"zndcloud.db"_s);
        CloudStore store;
        StoreTarget target;
        target.path = path;
        QVERIFY2(store.open(target), qPrintable(store.lastError()));
        const QByteArray items = u"[{\"type\":2,\"word\":\"كتاب\",\"desc\":\"书\"}]"_s.toUtf8();
        QVERIFY(store.saveList(u"NEW"_s, ListKind::Notebook, items, 1, {}, u"2024-01-02T03:04:05Z"_s).ok);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"older"_s);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.prepare(u"INSERT INTO cloud_lists (device_id, kind, synced_at, row_count, items) "
                              "VALUES ('OLD', 1, '2020-01-01T00:00:00Z', 1, ?)"_s));
            q.addBindValue(QString::fromUtf8(items));
            QVERIFY(q.exec());
            QVERIFY(q.exec(u"SELECT typeof(items) FROM cloud_lists ORDER BY device_id"_s));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), u"blob"_s); // NEW
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), u"text"_s); // OLD
        }
        QSqlDatabase::removeDatabase(u"older"_s);
        for (const QString &device : {u"NEW"_s, u"OLD"_s}) {
            const auto l = store.list(device, ListKind::Notebook);
            QVERIFY(l);
            QCOMPARE(l->itemsJson, items);
        }
    }

    void feedbackBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("ok");
        const QByteArray text = u"شكراً 谢谢"_s.toUtf8().toBase64();
        QTest::newRow("program's form") << "username=Ali&content=" + text << u"Ali"_s << u"شكراً 谢谢"_s << true;
        QTest::newRow("& and = in the name") << "username=a&b=c&content=" + text << u"a&b=c"_s << u"شكراً 谢谢"_s << true;
        QTest::newRow("Latin-1 name") << "username=Jos\xe9&content=" + text << u"José"_s << u"شكراً 谢谢"_s << true;
        QTest::newRow("percent-encoded UTF-8 name") << "username=%D8%B9%D9%84%D9%8A&content=" + text << u"علي"_s
                                                    << u"شكراً 谢谢"_s << true;
        QTest::newRow("no name field") << "content=" + text << QString() << QString() << false;
        QTest::newRow("no content") << "username=Ali"_ba << QString() << QString() << false;
        QTest::newRow("empty content") << "username=Ali&content="_ba << QString() << QString() << false;
        QTest::newRow("not Base64") << "username=Ali&content=%%%"_ba << QString() << QString() << false;
        QTest::newRow("not UTF-8") << "username=Ali&content=" + "\xff\xfe"_ba.toBase64() << QString() << QString()
                                   << false;
    }
    void feedbackBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(bool, ok);
        const Feedback f = parseFeedback(body, Limits{});
        QCOMPARE(f.error.isEmpty(), ok);
        if (ok) {
            QCOMPARE(f.userName, name);
            QCOMPARE(f.content, content);
        }
    }

    void tokens()
    {
        const QByteArray a = newDeviceToken();
        const QByteArray b = newDeviceToken();
        QCOMPARE(a.size(), 43); // 256 bits
        QVERIFY(a != b);
        QCOMPARE(tokenHash(a).size(), 64);
        QVERIFY(!tokenHash(a).contains(a));
        QVERIFY(sameHash(tokenHash(a), tokenHash(a)));
        QVERIFY(!sameHash(tokenHash(a), tokenHash(b)));
    }

    // A request head as the front reads it: the body's length, whether the connection stays
    // open after the reply, and the status that refuses it.
    void requestHead_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("error");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("keepAlive");
        const QByteArray post = "POST /x HTTP/1.1\r\nHost: h\r\n";
        QTest::newRow("small body") << post + "Content-Length: 5\r\n\r\n" << 0 << qint64(5) << true;
        QTest::newRow("at the limit") << post + "Content-Length: 100\r\n\r\n" << 0 << qint64(100) << true;
        QTest::newRow("over the limit") << post + "content-length: 101\r\n\r\n" << 413 << qint64(101) << true;
        QTest::newRow("bare line feeds") << QByteArray("POST /x HTTP/1.1\nContent-Length: 7\n\n") << 0 << qint64(7)
                                         << true;
        QTest::newRow("leading empty lines") << QByteArray("\r\nGET / HTTP/1.1\r\n\r\n") << 0 << qint64(0) << true;
        QTest::newRow("chunked") << post + "Transfer-Encoding: chunked\r\n\r\n" << 411 << qint64(0) << true;
        QTest::newRow("negative length") << post + "Content-Length: -1\r\n\r\n" << 400 << qint64(0) << true;
        QTest::newRow("two lengths") << post + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n" << 400 << qint64(0)
                                     << true;
        QTest::newRow("folded header") << post + "X-A: 1\r\n 2\r\n\r\n" << 400 << qint64(0) << true;
        QTest::newRow("control byte in the method") << QByteArray("G\x1bT / HTTP/1.1\r\n\r\n") << 400 << qint64(0)
                                                    << true;
        QTest::newRow("HTTP/1.0 closes") << QByteArray("GET / HTTP/1.0\r\n\r\n") << 0 << qint64(0) << false;
        QTest::newRow("HTTP/1.0 keep-alive") << QByteArray("GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n") << 0
                                             << qint64(0) << true;
        QTest::newRow("Connection: close") << QByteArray("GET / HTTP/1.1\r\nConnection: TE, close\r\n\r\n") << 0
                                           << qint64(0) << false;
        QTest::newRow("HTTP/2") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505 << qint64(0) << true;
        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << 400 << qint64(0) << true;
    }
    void requestHead()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, error);
        QFETCH(qint64, length);
        QFETCH(bool, keepAlive);
        const RequestHead h = parseRequestHead(head, 100);
        QCOMPARE(h.error, error);
        if (error == 0 || error == 413)
            QCOMPARE(h.contentLength, length);
        if (error == 0)
            QCOMPARE(h.keepAlive, keepAlive);
    }

    void linkCodes()
    {
        QCOMPARE(normalizedLinkCode(u"abcd-2345"_s), u"ABCD2345"_s);
        QCOMPARE(normalizedLinkCode(u" WXYZ 6789 "_s), u"WXYZ6789"_s);
        QCOMPARE(normalizedLinkCode(u"ABCD0123"_s), QString()); // 0 and 1 are not used
        QCOMPARE(normalizedLinkCode(u"ABCDEFG"_s), QString());
        QCOMPARE(normalizedLinkCode(u"ABCDÉFGH"_s), QString());
        QCOMPARE(logSafe("GET /a\x1b[2J\\ b\xff"), QByteArray("GET\\x20/a\\x1b[2J\\x5c\\x20b\\xff"));
    }

    void safeText()
    {
        QCOMPARE(htmlEscaped(u"<b>'x' & \"y\"</b>"_s), u"&lt;b&gt;&#39;x&#39; &amp; &quot;y&quot;&lt;/b&gt;"_s);
        QCOMPARE(terminalSafe(u"ok\n\x1b[2Jgone\tتم"_s), u"ok\n\\x1b[2Jgone\tتم"_s);
    }
};

ZND_TEST_GUILESS_MAIN(TestCloudRules)
#include "tst_cloudrules.moc"

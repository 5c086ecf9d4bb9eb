// The service's rules without a server: ids, times, form Base64, feedback bodies, tokens.
#include "cloudrules.h"
#include "requestguard.h"
#include "common/zndtest.h"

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

    // Framing requests as they arrive, in pieces, to judge each body's size from its head.
    void framing_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("verdict");
        using V = RequestFraming::Verdict;
        const QByteArray post = "POST /x HTTP/1.1\r\nHost: h\r\n";
        QTest::newRow("small body") << QList<QByteArray>{post + "Content-Length: 5\r\n\r\nhello"} << int(V::Fine);
        QTest::newRow("at the limit") << QList<QByteArray>{post + "Content-Length: 100\r\n\r\n"} << int(V::Fine);
        QTest::newRow("over the limit") << QList<QByteArray>{post + "content-length: 101\r\n\r\n"} << int(V::TooLarge);
        QTest::newRow("head split inside its end")
            << QList<QByteArray>{post + "Content-Length: 101\r\n\r", "\n"} << int(V::TooLarge);
        QTest::newRow("head split in the length")
            << QList<QByteArray>{post + "Content-Len", "gth: 999\r\n", "\r\n"} << int(V::TooLarge);
        QTest::newRow("bare line feeds") << QList<QByteArray>{"POST /x HTTP/1.1\nContent-Length: 101\n\n"}
                                         << int(V::TooLarge);
        // A body that looks like a head is not one.
        QTest::newRow("head-like body")
            << QList<QByteArray>{post + "Content-Length: 30\r\n\r\n", "GET / HTTP/1.1\r\nContent-Length: 999\r\n\r\n"}
            << int(V::Fine);
        QTest::newRow("second request too large")
            << QList<QByteArray>{post + "Content-Length: 2\r\n\r\nok" + post + "Content-Length: 500\r\n\r\n"}
            << int(V::TooLarge);
        QTest::newRow("chunked") << QList<QByteArray>{post + "Transfer-Encoding: chunked\r\n\r\n"} << int(V::NoLength);
        QTest::newRow("negative length") << QList<QByteArray>{post + "Content-Length: -1\r\n\r\n"} << int(V::Malformed);
        QTest::newRow("two lengths") << QList<QByteArray>{post + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n"}
                                     << int(V::Malformed);
        QTest::newRow("endless head") << QList<QByteArray>{post, QByteArray(70000, 'x')} << int(V::HeadTooLarge);
    }
    void framing()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, verdict);
        RequestFraming f(100);
        RequestFraming::Verdict v = RequestFraming::Verdict::Fine;
        for (const QByteArray &p : pieces) {
            v = f.feed(p);
            if (v != RequestFraming::Verdict::Fine)
                break;
        }
        QCOMPARE(int(v), verdict);
    }

    void safeText()
    {
        QCOMPARE(htmlEscaped(u"<b>'x' & \"y\"</b>"_s), u"&lt;b&gt;&#39;x&#39; &amp; &quot;y&quot;&lt;/b&gt;"_s);
        QCOMPARE(terminalSafe(u"ok\n\x1b[2Jgone\tتم"_s), u"ok\n\\x1b[2Jgone\tتم"_s);
    }
};

ZND_TEST_GUILESS_MAIN(TestCloudRules)
#include "tst_cloudrules.moc"

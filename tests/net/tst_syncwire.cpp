#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include "common/zndtest.h"
#include "syncwire.h"

using namespace Qt::StringLiterals;

class TestSyncWire : public QObject
{
    Q_OBJECT
private slots:
    void requestUrls_data();
    void requestUrls();
    void uploadBodyRoundTrip();
    void notebookDownload_data();
    void notebookDownload();
    void myWordDownload();
    void serverTime_data();
    void serverTime();
    void messageTip_data();
    void messageTip();
    void openableLinks_data();
    void openableLinks();
    void feedbackBody();
    void tokenGoesOnlyToTheCloud_data();
    void tokenGoesOnlyToTheCloud();
};

namespace {
// What a form decoder on the service reads back from a body value.
QByteArray formValue(const QByteArray &body, const QByteArray &key)
{
    for (const QByteArray &pair : body.split('&'))
        if (pair.startsWith(key + '='))
            return QByteArray::fromPercentEncoding(pair.mid(key.size() + 1));
    return QByteArray();
}
} // namespace

void TestSyncWire::requestUrls_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");
    const QString base = u"http://127.0.0.1:8080"_s;
    const QString id = u"ZNDPC_001A2B3C4D5E"_s;
    QTest::newRow("registration") << SyncWire::registrationUrl(base, id)
                                  << base + u"/autoregister.php?devicetype=10&deviceid=ZNDPC_001A2B3C4D5E&version=3"_s;
    QTest::newRow("tip") << SyncWire::messageTipUrl(base, id)
                         << base + u"/getmessagetips_json.php?deviceid=ZNDPC_001A2B3C4D5E&type=10"_s;
    QTest::newRow("notebook time") << SyncWire::notebookUrl(base, u"getsynctime"_s, id)
                                   << base + u"/sync_notebook_json.php?act=getsynctime&deviceid=ZNDPC_001A2B3C4D5E"_s;
    QTest::newRow("myword download") << SyncWire::myWordUrl(base, u"getmyword"_s, id)
                                     << base + u"/sync_myword_json.php?act=getmyword&deviceid=ZNDPC_001A2B3C4D5E"_s;
    QTest::newRow("empty device id still goes out") << SyncWire::messageTipUrl(base, QString())
                                                    << base + u"/getmessagetips_json.php?deviceid=&type=10"_s;
    QTest::newRow("home page") << SyncWire::homePageUrl(base) << base + u"/mini_index.php"_s;
    QTest::newRow("feedback") << SyncWire::feedbackUrl(base, id)
                              << base + u"/zindar/feedback.php?deviceid=ZNDPC_001A2B3C4D5E&type=1"_s;
    // A device id from the settings cannot add or cut query items.
    QTest::newRow("id with delimiters is encoded")
        << SyncWire::notebookUrl(base, u"syncdata"_s, u"a&act=getnotebook#x+y"_s)
        << base + u"/sync_notebook_json.php?act=syncdata&deviceid=a%26act%3Dgetnotebook%23x%2By"_s;
}

void TestSyncWire::requestUrls()
{
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
}

// Arabic and Chinese words survive the upload: UTF-8 JSON, Base64 whose "+" and "/"
// are percent-encoded so that form decoding on the service gives the same bytes.
void TestSyncWire::uploadBodyRoundTrip()
{
    QVector<NotebookItem> notes;
    for (const auto &[type, word, desc] : {std::tuple{2, u"كتاب"_s, u"book"_s}, std::tuple{3, u"学习"_s, u""_s},
                                           std::tuple{2, u"it's ~~~>>>???"_s, u"a+b/c"_s}}) {
        NotebookItem n;
        n.type = type;
        n.word = word;
        n.desc = desc;
        n.idxid = 77;
        notes << n;
    }
    const QByteArray body = SyncWire::notebookUploadBody(notes);
    QVERIFY(body.startsWith("data="));
    QVERIFY(!body.mid(5).contains('+') && !body.mid(5).contains('/') && !body.mid(5).contains('='));
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromBase64(formValue(body, "data"),
                                                                             QByteArray::AbortOnBase64DecodingErrors));
    const QJsonArray list = doc.object().value(u"notebooks"_s).toArray();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).toObject(), (QJsonObject{{u"type"_s, 2}, {u"word"_s, u"كتاب"_s}, {u"desc"_s, u"book"_s}}));
    QCOMPARE(list.at(2).toObject().value(u"desc"_s).toString(), u"a+b/c"_s);
    QVERIFY(!list.at(0).toObject().contains(u"idxid"_s) && !list.at(0).toObject().contains(u"id"_s));

    DictItem full;
    full.id = 9;
    full.word = u"قلم"_s;
    full.desc = u"笔"_s;
    full.example = u"هذا قلم"_s;
    const QByteArray words = SyncWire::myWordUploadBody({full, DictItem()});
    const QJsonArray wl = QJsonDocument::fromJson(QByteArray::fromBase64(formValue(words, "data")))
                              .object().value(u"mywords"_s).toArray();
    QCOMPARE(wl.size(), 2);
    const QJsonObject o = wl.at(0).toObject();
    QCOMPARE(o.keys(), (QStringList{u"comment"_s, u"desc"_s, u"example"_s, u"kind"_s, u"phonetic"_s, u"synonym"_s, u"word"_s}));
    QCOMPARE(o.value(u"example"_s).toString(), u"هذا قلم"_s);
    QCOMPARE(wl.at(1).toObject(), QJsonObject()); // a record without a word
    // An emptied list is a list.
    QCOMPARE(QJsonDocument::fromJson(QByteArray::fromBase64(formValue(SyncWire::myWordUploadBody({}), "data"))).object(),
             (QJsonObject{{u"mywords"_s, QJsonArray()}}));
}

void TestSyncWire::notebookDownload_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("isList");
    QTest::addColumn<QStringList>("words"); // "type:word:desc"
    QTest::newRow("rows, desc kept, empty words dropped")
        << uR"({"serverTime":"2026-12-18T10:00:00Z","notebooks":[{"type":2,"word":"كتاب","desc":"book"},{"type":3,"word":""},{"type":3,"word":"学习"}]})"_s
        << true << QStringList{u"2:كتاب:book"_s, u"3:学习:"_s};
    QTest::newRow("an empty list is a list") << uR"({"serverTime":"2026-12-18T10:00:00Z","notebooks":[]})"_s << true
                                             << QStringList();
    QTest::newRow("no list") << uR"({"serverTime":"2026-12-18T10:00:00Z"})"_s << false << QStringList();
    QTest::newRow("not an array") << uR"({"notebooks":"x"})"_s << false << QStringList();
    QTest::newRow("not JSON") << u"<html>busy</html>"_s << false << QStringList();
    QTest::newRow("empty reply") << QString() << false << QStringList();
}

void TestSyncWire::notebookDownload()
{
    QFETCH(QString, reply);
    QFETCH(bool, isList);
    QFETCH(QStringList, words);
    const auto list = SyncWire::notebookList(reply);
    QCOMPARE(list.has_value(), isList);
    QStringList got;
    for (const NotebookItem &n : list.value_or(QVector<NotebookItem>()))
        got << u"%1:%2:%3"_s.arg(n.type).arg(n.word, n.desc);
    QCOMPARE(got, words);
}

void TestSyncWire::myWordDownload()
{
    const auto list = SyncWire::myWordList(
        uR"({"mywords":[{"word":"قلم","desc":"笔","kind":"n.","phonetic":"qalam","synonym":"s","comment":"c","example":"e"},
                        {"word":"nodesc"},{"desc":"noword"},{}]})"_s);
    QVERIFY(list.has_value());
    QCOMPARE(list->size(), 1);
    const DictItem &w = list->first();
    QCOMPARE(QStringList({w.word, w.desc, w.kind, w.phonetic, w.synonym, w.comment, w.example}),
             (QStringList{u"قلم"_s, u"笔"_s, u"n."_s, u"qalam"_s, u"s"_s, u"c"_s, u"e"_s}));
    QCOMPARE(w.id, 0);
    QVERIFY(!SyncWire::myWordList(u"{}"_s).has_value());
}

void TestSyncWire::serverTime_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QDateTime>("expected"); // invalid: none
    QTest::newRow("UTC") << uR"({"serverTime":"2013-05-01T10:20:30Z"})"_s
                         << QDateTime(QDate(2013, 5, 1), QTime(10, 20, 30), Qt::UTC);
    QTest::newRow("missing") << uR"({"notebooks":[]})"_s << QDateTime();
    QTest::newRow("unreadable") << uR"({"serverTime":"yesterday"})"_s << QDateTime();
    QTest::newRow("array reply") << uR"([{"serverTime":"2013-05-01T10:20:30Z"}])"_s << QDateTime();
}

void TestSyncWire::serverTime()
{
    QFETCH(QString, reply);
    QFETCH(QDateTime, expected);
    const auto t = SyncWire::serverTime(reply);
    QCOMPARE(t.has_value(), expected.isValid());
    if (t)
        QCOMPARE(*t, expected);
}

void TestSyncWire::messageTip_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::newRow("shown") << uR"({"title":"New words","url":"https://zindar.example/n","display":true})"_s << true
                           << u"New words"_s << u"https://zindar.example/n"_s;
    QTest::newRow("display 1") << uR"({"title":"T","url":"http://u/","display":1})"_s << true << u"T"_s << u"http://u/"_s;
    QTest::newRow("display \"yes\"") << uR"({"title":"T","url":"http://u/","display":"yes"})"_s << true << u"T"_s
                                     << u"http://u/"_s;
    QTest::newRow("display false") << uR"({"title":"T","url":"U","display":false})"_s << false << u"T"_s << u"U"_s;
    QTest::newRow("display 0") << uR"({"title":"T","url":"U","display":0})"_s << false << u"T"_s << u"U"_s;
    QTest::newRow("display \"0\"") << uR"({"title":"T","url":"U","display":"0"})"_s << false << u"T"_s << u"U"_s;
    QTest::newRow("display missing") << uR"({"title":"T","url":"U"})"_s << false << u"T"_s << u"U"_s;
    QTest::newRow("no title") << uR"({"title":"","url":"U","display":true})"_s << false << QString() << u"U"_s;
    QTest::newRow("empty reply") << QString() << false << QString() << QString();
    // Taken as they are: the strip escapes what it shows and opens the URL as given.
    QTest::newRow("as given") << uR"({"title":"<b>&","url":"https://x.example/a?b=1&c=2#d%20e","display":true})"_s
                              << true << u"<b>&"_s << u"https://x.example/a?b=1&c=2#d%20e"_s;
}

void TestSyncWire::messageTip()
{
    QFETCH(QString, reply);
    QFETCH(bool, shown);
    QFETCH(QString, title);
    QFETCH(QString, url);
    const SyncWire::MessageTip tip = SyncWire::messageTip(reply);
    QCOMPARE(SyncWire::isShown(tip), shown);
    QCOMPARE(tip.title, title);
    QCOMPARE(tip.url, url);
}

void TestSyncWire::openableLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << u"https://zindar.example/a?b=1"_s << true;
    QTest::newRow("http") << u"http://127.0.0.1:8080/pay"_s << true;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("app scheme") << u"app://newword?idx=1"_s << false;
    QTest::newRow("relative") << u"/pay"_s << false;
}

void TestSyncWire::openableLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    QCOMPARE(SyncWire::isOpenableLink(QUrl(link)), opened);
}

// The name goes as UTF-8 (an Arabic or Chinese name intact), both values percent-encoded.
void TestSyncWire::feedbackBody()
{
    const QString name = u"أحمد 李 a&content=x"_s;
    const QString text = u"البحث لا يعمل\n搜索+不工作"_s;
    const QByteArray body = SyncWire::feedbackBody(name, text);
    QVERIFY(body.startsWith("username="));
    QCOMPARE(body.count("&content="), 1);
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(body.mid(9, body.indexOf("&content=") - 9))), name);
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(formValue(body, "content"), QByteArray::AbortOnBase64DecodingErrors)),
             text);
    QVERIFY(SyncWire::feedbackAccepted(u"<p>thanks feedback_is_ok</p>"_s));
    QVERIFY(!SyncWire::feedbackAccepted(u"FEEDBACK_IS_OK"_s));
}

void TestSyncWire::tokenGoesOnlyToTheCloud_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("sent");
    QTest::newRow("cloud") << u"http://127.0.0.1:8080/sync_myword_json.php?act=getmyword"_s << true;
    QTest::newRow("other port") << u"http://127.0.0.1:8081/zindar/feedback.php"_s << false;
    QTest::newRow("other host") << u"http://www.zindar.example:8080/mini_index.php"_s << false;
    QTest::newRow("other scheme") << u"https://127.0.0.1:8080/"_s << false;
}

void TestSyncWire::tokenGoesOnlyToTheCloud()
{
    QFETCH(QString, url);
    QFETCH(bool, sent);
    QCOMPARE(SyncWire::sendsTokenTo(QUrl(url), u"http://127.0.0.1:8080"_s), sent);
}

ZND_TEST_GUILESS_MAIN(TestSyncWire)
#include "tst_syncwire.moc"

// The four translation engines against a loopback server that plays each service:
// request forms (paths, query values, bodies), reply handling, errors, the time limit,
// the settings and what the log shows.

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>

#include "common/logcapture.h"
#include "common/loopbackhttp.h"
#include "common/zndtest.h"
#include "translator.h"

using namespace Qt::StringLiterals;

namespace {
TranslatorSettings pointedAt(const LoopbackHttp &server)
{
    TranslatorSettings s = TranslatorSettings::Defaults();
    for (int e : {EngineGoogle, EngineBing, EngineYoudao, EngineLibre})
        s.SetBaseUrl(e, server.baseUrl());
    s.timeoutMs = 3000;
    return s;
}

const QString kLatin = u"rock & roll + 50% #1\nnext"_s;

// Starts the translation and waits for its end; what `finished` carried.
QString translated(CTranslator &t)
{
    QSignalSpy done(&t, &CTranslator::finished);
    t.Translate();
    if (!done.wait(20000))
        return u"(no end)"_s;
    return done.first().first().toString();
}
} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    // Each engine's path and query values; the values arrive exactly as typed.
    void requestForms_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("query"); // name, value, name, value ...

        const QString ar = u"كتاب جديد"_s;
        const QString zh = u"我喜欢读书"_s;
        auto google = [](const QString &sl, const QString &tl, const QString &t) {
            return QStringList{u"client"_s, u"t"_s, u"hl"_s, u"en"_s, u"otf"_s, u"2"_s, u"pc"_s, u"0"_s,
                               u"sl"_s, sl, u"tl"_s, tl, u"text"_s, t};
        };
        auto bing = [](const QString &from, const QString &to, const QString &t) {
            return QStringList{u"appId"_s, u"5A17C0E93B6D42F8A0C15E7B29D3F68C4E01B7A2"_s, u"contentType"_s,
                               u"text/plain"_s, u"text"_s, t, u"from"_s, from, u"to"_s, to};
        };
        auto youdao = [](const QString &t) {
            return QStringList{u"keyfrom"_s, u"zindar"_s, u"key"_s, u"8046139027"_s, u"type"_s, u"data"_s,
                               u"doctype"_s, u"json"_s, u"version"_s, u"1.1"_s, u"q"_s, t};
        };
        const QString g = u"/translate_a/t"_s, b = u"/V2/Ajax.svc/Translate"_s, y = u"/openapi.do"_s;
        QTest::newRow("google arabic") << int(EngineGoogle) << ar << g << google(u"ar"_s, u"zh-CN"_s, ar);
        QTest::newRow("google chinese") << int(EngineGoogle) << zh << g << google(u"zh-CN"_s, u"ar"_s, zh);
        QTest::newRow("google latin") << int(EngineGoogle) << kLatin << g << google(u"en"_s, u"ar"_s, kLatin);
        QTest::newRow("google leading blanks") << int(EngineGoogle) << u"  \n كتاب"_s << g
                                               << google(u"ar"_s, u"zh-CN"_s, u"  \n كتاب"_s);
        QTest::newRow("google digit first") << int(EngineGoogle) << u"3 كتب"_s << g
                                            << google(u"en"_s, u"ar"_s, u"3 كتب"_s);
        QTest::newRow("bing arabic") << int(EngineBing) << ar << b << bing(u"ar"_s, u"zh-CHS"_s, ar);
        QTest::newRow("bing chinese") << int(EngineBing) << zh << b << bing(u"zh-CHS"_s, u"ar"_s, zh);
        QTest::newRow("bing latin") << int(EngineBing) << kLatin << b << bing(u"en"_s, u"ar"_s, kLatin);
        QTest::newRow("youdao arabic") << int(EngineYoudao) << ar << y << youdao(ar);
        QTest::newRow("youdao chinese") << int(EngineYoudao) << zh << y << youdao(zh);
        QTest::newRow("youdao latin") << int(EngineYoudao) << kLatin << y << youdao(kLatin);
        QTest::newRow("other number is youdao") << 7 << kLatin << y << youdao(kLatin);
    }
    void requestForms()
    {
        QFETCH(int, engine);
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QStringList, query);
        LoopbackHttp server;
        CTranslator t(text, engine, pointedAt(server));
        translated(t);
        QCOMPARE(server.requests.size(), 1);
        const LoopbackHttp::Request &req = server.requests.first();
        QCOMPARE(req.method, QByteArray("GET"));
        QCOMPARE(req.url.path(), path);
        const QList<QPair<QString, QString>> items = QUrlQuery(req.url).queryItems(QUrl::FullyDecoded);
        QStringList got;
        for (const auto &[k, v] : items)
            got << k << v;
        QCOMPARE(got, query);
        // "+" and "&" travel encoded; an unencoded "+" would reach most services as a space.
        if (text == kLatin) {
            const QByteArray raw = req.url.query(QUrl::FullyEncoded).toLatin1();
            QVERIFY(raw.contains("%2B"));
            QVERIFY(raw.contains("%26"));
            QVERIFY(!raw.contains('+'));
        }
    }

    // A chosen target: the source by script, left to the service where it is the target.
    void chosenTarget_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("google");
        QTest::addColumn<QString>("bing");
        QTest::addColumn<QString>("libre");
        QTest::newRow("auto arabic") << u"كتاب"_s << int(TargetAuto) << u"ar>zh-CN"_s << u"ar>zh-CHS"_s << u"ar>zh-Hans"_s;
        QTest::newRow("english to chinese") << u"book"_s << int(TargetChinese) << u"en>zh-CN"_s << u"en>zh-CHS"_s
                                            << u"en>zh-Hans"_s;
        QTest::newRow("chinese to english") << u"书"_s << int(TargetEnglish) << u"zh-CN>en"_s << u"zh-CHS>en"_s
                                            << u"zh-Hans>en"_s;
        QTest::newRow("arabic to arabic") << u"كتاب"_s << int(TargetArabic) << u"auto>ar"_s << u">ar"_s << u"auto>ar"_s;
        QTest::newRow("arabic to english") << u"كتاب"_s << int(TargetEnglish) << u"ar>en"_s << u"ar>en"_s << u"ar>en"_s;
    }
    void chosenTarget()
    {
        QFETCH(QString, text);
        QFETCH(int, target);
        auto joined = [](const LanguagePair &p) { return p.source + u'>' + p.target; };
        QTEST(joined(GooglePair(text, target)), "google");
        QTEST(joined(BingPair(text, target)), "bing");
        QTEST(joined(LibrePair(text, u"zh-Hans"_s, target)), "libre");
        LoopbackHttp server;
        CTranslator t(text, EngineGoogle, pointedAt(server));
        t.SetTarget(target);
        translated(t);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests.first().query(u"sl"_s) + u'>' + server.requests.first().query(u"tl"_s),
                 joined(GooglePair(text, target)));
    }

    // A second start while one runs sends nothing and ends nothing twice.
    void oneTranslationAtATime()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply slow;
        slow.body = "[[\"x\"]]";
        slow.delayMs = 200;
        server.setReply(u"/translate_a/t"_s, slow);
        CTranslator t(u"book"_s, EngineGoogle, pointedAt(server));
        QSignalSpy done(&t, &CTranslator::finished);
        t.Translate();
        t.Translate();
        QVERIFY(done.wait(5000));
        QTest::qWait(300);
        QCOMPARE(done.size(), 1);
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(t.HasTranslation());
    }

    void emptyTextSendsNothing()
    {
        LoopbackHttp server;
        for (int e : {EngineGoogle, EngineBing, EngineYoudao, EngineLibre}) {
            CTranslator t(QString(), e, pointedAt(server));
            QCOMPARE(translated(t), QString());
            QVERIFY(!t.HasTranslation());
        }
        QVERIFY(server.requests.isEmpty());
    }

    void googleReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first inner list") << uR"([[["A","B","C",""]],"ar"])"_s << u"A\nB\nC\n"_s;
        QTest::newRow("one string") << uR"([["书"]])"_s << u"书"_s;
        QTest::newRow("no bracket") << u"\"A\",\"B\""_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void googleReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, expected);
        QCOMPARE(ParseGoogleReply(reply), expected);
    }

    void bingReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted string") << u"\"كتاب\""_s << u" كتاب "_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void bingReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, expected);
        QCOMPARE(ParseBingReply(reply), expected);
    }

    void youdaoReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("translations and a web phrase")
            << uR"({"translation":["a","b"],"errorCode":0,"web":[{"key":"k","value":["x","y"]}]})"_s
            << u"src\na; b; \n\nk\nx; y; "_s;
        QTest::newRow("two web phrases, no translation")
            << uR"({"web":[{"key":"k1","value":["x"]},{"key":"k2","value":[]}]})"_s << u"src\n\n\nk1\nx; \n\nk2\n"_s;
        QTest::newRow("empty") << QString() << u"src\n"_s;
        QTest::newRow("not json") << u"<html>busy</html>"_s << u"src\n"_s;
        QTest::newRow("json array") << u"[1,2]"_s << u"src\n"_s;
    }
    void youdaoReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, expected);
        QCOMPARE(ParseYoudaoReply(u"src"_s, reply), expected);
        QCOMPARE(CTranslator::JoinTranslations({}), QString());
    }

    // Served replies become the engine's result, decoded as UTF-8.
    void servedReplies_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("google") << int(EngineGoogle) << u"/translate_a/t"_s
                                << u"[[[\"书\",\"كتاب\"]]]"_s.toUtf8() << u"书\nكتاب"_s;
        QTest::newRow("bing") << int(EngineBing) << u"/V2/Ajax.svc/Translate"_s << u"\"书\""_s.toUtf8() << u" 书 "_s;
        QTest::newRow("youdao") << int(EngineYoudao) << u"/openapi.do"_s
                                << u"{\"translation\":[\"书\"]}"_s.toUtf8() << u"كتاب\n书; "_s;
    }
    void servedReplies()
    {
        QFETCH(int, engine);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        LoopbackHttp server;
        server.setReply(path, reply);
        CTranslator t(u"كتاب"_s, engine, pointedAt(server));
        QCOMPARE(translated(t), expected);
        QVERIFY(t.HasTranslation());
        QVERIFY(t.LastProblem().isEmpty());
    }

    void libreRequestAndReply_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("languages");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        const QByteArray hans = R"([{"code":"ar"},{"code":"en"},{"code":"zh-Hans"}])";
        const QByteArray zh = R"([{"code":"ar"},{"code":"zh"}])";
        QTest::newRow("arabic, server lists zh-Hans") << u"كتاب"_s << hans << u"k-123"_s << u"ar"_s << u"zh-Hans"_s;
        QTest::newRow("chinese, server lists zh") << u"书"_s << zh << QString() << u"zh"_s << u"ar"_s;
        QTest::newRow("chinese, no language list") << u"书"_s << QByteArray() << QString() << u"zh"_s << u"ar"_s;
        QTest::newRow("latin") << kLatin << hans << QString() << u"en"_s << u"ar"_s;
    }
    void libreRequestAndReply()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, languages);
        QFETCH(QString, key);
        QFETCH(QString, source);
        QFETCH(QString, target);
        LoopbackHttp server; // a new server (and port) per row: the language list is kept per server
        if (!languages.isEmpty())
            server.setReply(u"/languages"_s, languages);
        server.setReply(u"/translate"_s, u"{\"translatedText\":\"ترجمة & 译\"}"_s.toUtf8());
        TranslatorSettings s = pointedAt(server);
        s.libreKey = key;
        CTranslator t(text, EngineLibre, s);
        QCOMPARE(translated(t), u"ترجمة & 译"_s);
        QVERIFY(t.HasTranslation());

        const LoopbackHttp::Request req = server.requests.last();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.url.path(), u"/translate"_s);
        QCOMPARE(req.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        QCOMPARE(body.value(u"q"_s).toString(), text);
        QCOMPARE(body.value(u"source"_s).toString(), source);
        QCOMPARE(body.value(u"target"_s).toString(), target);
        QCOMPARE(body.value(u"format"_s).toString(), u"text"_s);
        QCOMPARE(body.contains(u"api_key"_s), !key.isEmpty());
        if (!key.isEmpty())
            QCOMPARE(body.value(u"api_key"_s).toString(), key);
    }

    // Error replies, unknown paths and empty answers: no translation, and the reason.
    void errorReplies_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("problem");
        QTest::newRow("google 500") << int(EngineGoogle) << u"/translate_a/t"_s << 500 << QByteArray("[[\"x\"]]")
                                    << QString() << u"the service failed (500)"_s;
        QTest::newRow("bing 403") << int(EngineBing) << u"/V2/Ajax.svc/Translate"_s << 403 << QByteArray("\"no\"")
                                  << QString() << u"the service refused the request (403)"_s;
        QTest::newRow("youdao 500") << int(EngineYoudao) << u"/openapi.do"_s << 500 << QByteArray()
                                    << u"书\n"_s << u"the service failed (500)"_s;
        QTest::newRow("youdao error code only") << int(EngineYoudao) << u"/openapi.do"_s << 200
                                                << QByteArray(R"({"errorCode":50})") << u"书\n"_s
                                                << u"the service gave no translation"_s;
        QTest::newRow("google empty body") << int(EngineGoogle) << u"/translate_a/t"_s << 200 << QByteArray()
                                           << QString() << u"the service gave no translation"_s;
        QTest::newRow("libre error object") << int(EngineLibre) << u"/translate"_s << 400
                                            << QByteArray(R"({"error":"Invalid API key"})") << QString()
                                            << u"the service said: Invalid API key"_s;
        QTest::newRow("libre not found") << int(EngineLibre) << u"/elsewhere"_s << 200 << QByteArray() << QString()
                                         << u"the service refused the request (404)"_s;
    }
    void errorReplies()
    {
        QFETCH(int, engine);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        QFETCH(QString, problem);
        LoopbackHttp server;
        server.setReply(path, reply, status);
        CTranslator t(u"书"_s, engine, pointedAt(server));
        QCOMPARE(translated(t), result);
        QVERIFY(!t.HasTranslation());
        QCOMPARE(t.LastProblem(), problem);
    }

    // A service that accepts and never answers: each engine gives up after the limit.
    void silentService_data()
    {
        QTest::addColumn<int>("engine");
        QTest::newRow("google") << int(EngineGoogle);
        QTest::newRow("bing") << int(EngineBing);
        QTest::newRow("youdao") << int(EngineYoudao);
        QTest::newRow("libre") << int(EngineLibre);
    }
    void silentService()
    {
        QFETCH(int, engine);
        LoopbackHttp server;
        LoopbackHttp::Reply never;
        never.never = true;
        for (const QString &p : {u"/translate_a/t"_s, u"/V2/Ajax.svc/Translate"_s, u"/openapi.do"_s,
                                 u"/translate"_s, u"/languages"_s})
            server.setReply(p, never);
        TranslatorSettings s = pointedAt(server);
        s.timeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        CTranslator t(u"书"_s, engine, s);
        translated(t);
        QVERIFY(!t.HasTranslation());
        QCOMPARE(t.LastProblem(), u"no answer within 300 ms"_s);
        // One time limit, not one per request.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }

    void logHoldsNoSecret()
    {
        LoopbackHttp server;
        server.setReply(u"/openapi.do"_s, R"({"translation":["x"]})");
        server.setReply(u"/V2/Ajax.svc/Translate"_s, "\"x\"");
        server.setReply(u"/translate"_s, R"({"error":"bad"})", 400);
        TranslatorSettings s = pointedAt(server);
        s.youdaoKey = u"7319468250"_s;
        s.bingAppId = u"AB12CD34EF56AB12CD34EF56AB12CD34EF56AB12"_s;
        s.libreKey = u"libre-secret-key"_s;
        LogCapture log;
        for (int e : {EngineGoogle, EngineBing, EngineYoudao, EngineLibre}) {
            CTranslator t(u"كتاب & book"_s, e, s);
            translated(t);
        }
        QVERIFY(log.contains(u"youdao url:"_s));
        QVERIFY(log.contains(u"bing url:"_s));
        for (const QString &line : log.lines()) {
            for (const QString &secret : {s.youdaoKey, s.bingAppId, s.libreKey})
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

    // Base URLs: the built-in value, a setting, the environment over both; keys from
    // the settings with the built-in values as defaults.
    void settings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QString>("expected");
        QTest::newRow("built in") << QString() << QByteArray() << u"https://fanyi.youdao.com"_s;
        QTest::newRow("setting") << u"http://127.0.0.1:9"_s << QByteArray() << u"http://127.0.0.1:9"_s;
        QTest::newRow("environment") << u"http://127.0.0.1:9"_s << QByteArray("http://127.0.0.1:8")
                                     << u"http://127.0.0.1:8"_s;
    }
    void settings()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, env);
        QFETCH(QString, expected);
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s);
        store.remove(u"Translate"_s);
        if (!stored.isEmpty())
            store.setValue(u"Translate/YoudaoUrl"_s, stored);
        store.setValue(u"Translate/BingAppId"_s, u"FFFF"_s);
        store.sync();
        if (env.isEmpty())
            qunsetenv("ZNDDICT_YOUDAO_URL");
        else
            qputenv("ZNDDICT_YOUDAO_URL", env);
        const TranslatorSettings s = TranslatorSettings::Load();
        qunsetenv("ZNDDICT_YOUDAO_URL");
        QCOMPARE(s.youdaoUrl, expected);
        QCOMPARE(s.BaseUrl(EngineYoudao), expected);
        QCOMPARE(s.bingAppId, u"FFFF"_s);
        QCOMPARE(s.youdaoKey, u"8046139027"_s);
        QCOMPARE(s.youdaoKeyFrom, u"zindar"_s);
        QCOMPARE(s.googleUrl, TranslatorSettings::Defaults().googleUrl);
        store.remove(u"Translate"_s);
    }

    void lookupEngineSetting()
    {
        QCOMPARE(LookupEngineSetting(), int(EngineGoogle));
        SetLookupEngineSetting(EngineLibre);
        QCOMPARE(LookupEngineSetting(), int(EngineLibre));
        SetLookupEngineSetting(EngineYoudao); // only Google and LibreTranslate serve the lookup
        QCOMPARE(LookupEngineSetting(), int(EngineGoogle));
    }
};

ZND_TEST_GUILESS_MAIN(TestTranslator)
#include "tst_translator.moc"

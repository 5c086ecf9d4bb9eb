// The lookup's online step: the waiting box, the translation block (escaped), replies
// for pages that moved on dropped, one request at a time, a silent service.

#include <QSignalSpy>

#include "app/appconfig.h"
#include "common/loopbackhttp.h"
#include "common/zndtest.h"
#include "net/onlinelookup.h"

using namespace Qt::StringLiterals;

namespace {
TranslatorSettings pointedAt(const LoopbackHttp &server, int timeoutMs = 3000)
{
    TranslatorSettings s = TranslatorSettings::Defaults();
    s.googleUrl = server.baseUrl();
    s.libreUrl = server.baseUrl();
    s.timeoutMs = timeoutMs;
    return s;
}

// Google's reply form for a translation (commas would become line breaks).
QByteArray googleReply(const QString &text)
{
    return (u"[[[\""_s + text + u"\"]]]"_s).toUtf8();
}

struct Block
{
    QString word;
    QString html;
};

QList<Block> blocks(const QSignalSpy &spy)
{
    QList<Block> out;
    for (const QList<QVariant> &args : spy)
        out << Block{args.at(0).toString(), args.at(1).toString()};
    return out;
}
} // namespace

class TestOnlineLookup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        CAppConfig::Instance()->m_bSearchOnInternet = true;
        SetLookupEngineSetting(EngineGoogle);
    }

    void offRequestsNothing()
    {
        LoopbackHttp server;
        CAppConfig::Instance()->m_bSearchOnInternet = false;
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        step.PageShown(u"book"_s);
        QTest::qWait(50);
        QCOMPARE(spy.size(), 0);
        QVERIFY(server.requests.isEmpty());
    }

    // The box at once, the translation a moment later; network text is escaped.
    void boxThenEscapedTranslation()
    {
        LoopbackHttp server;
        server.setReply(u"/translate_a/t"_s, googleReply(u"<b>x</b> & y<script>"_s));
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        step.PageShown(u"a<b"_s);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(blocks(spy).at(0).html, COnlineLookup::WaitingBox(EngineGoogle));
        QVERIFY(blocks(spy).at(0).html.contains(u"Waiting for Google Translate..."_s));
        QVERIFY(spy.wait(5000));
        const Block b = blocks(spy).at(1);
        QCOMPARE(b.word, u"a<b"_s);
        QVERIFY(b.html.startsWith(u"<div id=bingtrans>"_s));
        QVERIFY(b.html.contains(u"Google Translate"_s));
        QVERIFY(b.html.contains(u"a&lt;b"_s));
        QVERIFY(b.html.contains(u"&lt;b&gt;x&lt;/b&gt; &amp; y&lt;script&gt;"_s));
        QVERIFY(!b.html.contains(u"<script>"_s));
        QCOMPARE(server.requests.first().query(u"text"_s), u"a<b"_s);
    }

    void lineBreaksKept()
    {
        QCOMPARE(COnlineLookup::TranslationBlock(EngineGoogle, u"w"_s, u"A\nB\n"_s, true).count(u"<br>"_s), 2);
    }

    // Typing on while a reply waits: A's reply comes after the page moved to C and is
    // dropped; B, shown only while A waited, is never requested; C gets its own.
    void staleReplyDropped()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply slow;
        slow.body = googleReply(u"translated"_s);
        slow.delayMs = 300;
        server.setReply(u"/translate_a/t"_s, slow);
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        // Keystrokes arrive as events, inside the wait for alpha's reply.
        bool wasBusy = false;
        QTimer::singleShot(100, this, [&] {
            wasBusy = step.IsBusy();
            step.PageShown(u"beta"_s);
            step.PageShown(u"gamma"_s);
        });
        step.PageShown(u"alpha"_s);
        QVERIFY(QTest::qWaitFor([&] { return !step.IsBusy() && server.requests.size() == 2; }, 5000));
        QStringList translated;
        for (const Block &b : blocks(spy))
            if (!b.html.contains(u"bingwait"_s))
                translated << b.word;
        QCOMPARE(translated, QStringList{u"gamma"_s});
        QCOMPARE(server.requests.at(0).query(u"text"_s), u"alpha"_s);
        QCOMPARE(server.requests.at(1).query(u"text"_s), u"gamma"_s);
        QCOMPARE(step.RequestCount(), 2);
        QVERIFY(wasBusy);
    }

    // Going back to the home page makes the waiting translation irrelevant too.
    void clearedPageDropsReply()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply slow;
        slow.body = googleReply(u"t"_s);
        slow.delayMs = 200;
        server.setReply(u"/translate_a/t"_s, slow);
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        QTimer::singleShot(100, this, [&] { step.PageCleared(); });
        step.PageShown(u"alpha"_s);
        QVERIFY(QTest::qWaitFor([&] { return server.requests.size() == 1 && !step.IsBusy(); }, 5000));
        QTest::qWait(400);
        QCOMPARE(spy.size(), 1); // the waiting box only
    }

    // A service that never answers: the box becomes a notice after the time limit, and
    // events kept coming meanwhile.
    void silentService()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply never;
        never.never = true;
        server.setReply(u"/translate_a/t"_s, never);
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server, 300));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(20);
        step.PageShown(u"book"_s);
        QVERIFY(QTest::qWaitFor([&] { return spy.size() == 2; }, 5000));
        QVERIFY(blocks(spy).at(1).html.contains(u"No answer from Google Translate."_s));
        QVERIFY(ticks >= 5);
    }

    void libreEngineSetting()
    {
        LoopbackHttp server;
        server.setReply(u"/translate"_s, R"({"translatedText":"كتاب"})");
        SetLookupEngineSetting(EngineLibre);
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        step.PageShown(u"book"_s);
        QVERIFY(blocks(spy).at(0).html.contains(u"Waiting for LibreTranslate..."_s));
        QVERIFY(spy.wait(5000));
        QVERIFY(blocks(spy).at(1).html.contains(u"LibreTranslate"_s));
        QVERIFY(blocks(spy).at(1).html.contains(u"كتاب"_s));
        QCOMPARE(server.requests.last().url.path(), u"/translate"_s);
        SetLookupEngineSetting(EngineGoogle);
    }
};

ZND_TEST_GUILESS_MAIN(TestOnlineLookup)
#include "tst_onlinelookup.moc"

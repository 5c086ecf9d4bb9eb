// The lookup's online step: nothing unasked, typing asks once it pauses, the waiting box,
// the translation block (escaped), a newer word cancelling an older request, a silent
// service.

#include <QSignalSpy>

#include "appconfig.h"
#include "common/loopbackhttp.h"
#include "common/zndtest.h"
#include "onlinelookup.h"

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

    // A page shown without the user asking (the start list, a reload): no request.
    void unaskedPageRequestsNothing()
    {
        LoopbackHttp server;
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        step.PageShown(u"إئتلاف"_s);
        QTest::qWait(COnlineLookup::kTypingPauseMs + 200);
        QCOMPARE(spy.size(), 0);
        QVERIFY(server.requests.isEmpty());
    }

    // Asked at once (Enter): a late answer gets the box first, then the translation;
    // network text is escaped. The same page shown again gets it back without a request.
    void boxThenEscapedTranslation()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply late;
        late.body = googleReply(u"<b>x</b> & y<script>"_s);
        late.delayMs = COnlineLookup::kWaitingBoxDelayMs + 300;
        server.setReply(u"/translate_a/t"_s, late);
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        step.PageShown(u"a<b"_s);
        step.WordChosen();
        step.WordChosen(); // asked again while it waits: the same request serves
        QCOMPARE(spy.size(), 0); // a quick answer needs no box
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(blocks(spy).at(0).html, COnlineLookup::WaitingBox(EngineGoogle));
        QVERIFY(blocks(spy).at(0).html.contains(u"Waiting for Google Translate..."_s));
        step.PageShown(u"a<b"_s); // the page came again while it waits: the box again
        QCOMPARE(spy.size(), 2);
        QVERIFY(spy.wait(5000));
        const Block b = blocks(spy).at(2);
        QCOMPARE(b.word, u"a<b"_s);
        QVERIFY(b.html.startsWith(u"<div id=bingtrans>"_s));
        QVERIFY(b.html.contains(u"Google Translate"_s));
        QVERIFY(b.html.contains(u"a&lt;b"_s));
        QVERIFY(b.html.contains(u"&lt;b&gt;x&lt;/b&gt; &amp; y&lt;script&gt;"_s));
        QVERIFY(!b.html.contains(u"<script>"_s));
        QCOMPARE(server.requests.first().query(u"text"_s), u"a<b"_s);

        step.PageShown(u"a<b"_s); // the language switched: the page came again
        QCOMPARE(spy.size(), 4);
        QCOMPARE(blocks(spy).at(3).html, b.html);
        step.WordChosen();
        QCOMPARE(server.requests.size(), 1);
    }

    void lineBreaksKept()
    {
        QCOMPARE(COnlineLookup::TranslationBlock(EngineGoogle, u"w"_s, u"A\nB\n"_s, true).count(u"<br>"_s), 2);
    }

    // Typing "computer" key by key asks once, for the word the typing paused on; the
    // quick answer goes on the page without a waiting box before it.
    void typingAsksOnceItPauses()
    {
        LoopbackHttp server;
        server.setReply(u"/translate_a/t"_s, googleReply(u"حاسوب"_s));
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        const QString word = u"computer"_s;
        for (qsizetype i = 1; i <= word.size(); ++i) {
            step.PageShown(word.left(i));
            step.WordTyped();
            QTest::qWait(120);
        }
        QVERIFY(server.requests.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 5000);
        QCOMPARE(server.requests.first().query(u"text"_s), word);
        QTest::qWait(COnlineLookup::kTypingPauseMs + 200);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(spy.size(), 1);
        QVERIFY(blocks(spy).at(0).html.contains(u"حاسوب"_s));
    }

    // A newer word cancels the request of the older one: its reply never reaches the
    // page, and the newer word waits for nobody.
    void newerWordCancelsOlder()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply slow;
        slow.body = googleReply(u"translated"_s);
        slow.delayMs = 600;
        server.setReply(u"/translate_a/t"_s, slow);
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        step.PageShown(u"alpha"_s);
        step.WordChosen();
        QVERIFY(step.IsBusy());
        QTest::qWait(100);
        step.PageShown(u"gamma"_s);
        QVERIFY(!step.IsBusy()); // alpha's request is gone
        step.WordChosen();
        QTRY_VERIFY_WITH_TIMEOUT(!step.IsBusy(), 5000);
        QTest::qWait(700);
        QStringList translated;
        for (const Block &b : blocks(spy))
            if (!b.html.contains(u"bingwait"_s))
                translated << b.word;
        QCOMPARE(translated, QStringList{u"gamma"_s});
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(step.RequestCount(), 2);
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
        step.PageShown(u"alpha"_s);
        step.WordChosen();
        step.PageCleared();
        QTest::qWait(400);
        QCOMPARE(spy.size(), 0); // not even the waiting box
        QVERIFY(!step.IsBusy());
    }

    // A service that never answers: the box becomes a notice that says why after the
    // time limit.
    void silentService()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply never;
        never.never = true;
        server.setReply(u"/translate_a/t"_s, never);
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server, 300));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        step.PageShown(u"book"_s);
        step.WordChosen();
        QVERIFY(QTest::qWaitFor([&] { return spy.size() == 2; }, 5000));
        QVERIFY2(blocks(spy).at(1).html.contains(u"No translation from Google Translate: no answer within 300 ms."_s),
                 qPrintable(blocks(spy).at(1).html));
    }

    void libreEngineSetting()
    {
        LoopbackHttp server;
        LoopbackHttp::Reply late;
        late.body = R"({"translatedText":"كتاب"})";
        late.delayMs = COnlineLookup::kWaitingBoxDelayMs + 300;
        server.setReply(u"/translate"_s, late);
        SetLookupEngineSetting(EngineLibre);
        COnlineLookup step;
        step.SetTranslatorSettings(pointedAt(server));
        QSignalSpy spy(&step, &COnlineLookup::blockReady);
        step.PageShown(u"book"_s);
        step.WordChosen();
        QVERIFY(spy.wait(5000));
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

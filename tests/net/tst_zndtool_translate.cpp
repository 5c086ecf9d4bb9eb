// zndtool translate as scripts use it: the translation on standard output, or a non-zero
// exit with one line on standard error.

#include <QElapsedTimer>
#include <QProcess>

#include "common/installation.h"
#include "common/loopbackhttp.h"
#include "common/zndtest.h"

using namespace Qt::StringLiterals;

namespace {
struct Run
{
    int code = -1;
    QString out;
    QStringList errLines;
};

// Keeps the event loop running meanwhile, so the loopback server here can answer.
Run zndtool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZNDTOOL_PATH), args);
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    Run r;
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.errLines = QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return r;
}
} // namespace

class TestZndtoolTranslate : public QObject
{
    Q_OBJECT

private slots:
    void online_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("google") << u"google"_s << u"/translate_a/t"_s << u"[[\"书\"]]"_s.toUtf8() << u"书\n"_s;
        QTest::newRow("bing") << u"bing"_s << u"/V2/Ajax.svc/Translate"_s << u"\"书\""_s.toUtf8() << u" 书 \n"_s;
        QTest::newRow("libre") << u"libre"_s << u"/translate"_s << u"{\"translatedText\":\"书\"}"_s.toUtf8()
                               << u"书\n"_s;
    }
    void online()
    {
        QFETCH(QString, engine);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        LoopbackHttp server;
        server.setReply(path, reply);
        QTemporaryDir data;
        const Run r = zndtool({u"translate"_s, data.path(), u"--engine"_s, engine, u"--base-url"_s,
                               server.baseUrl(), u"كتاب"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, expected);
        QCOMPARE(server.requests.last().url.path(), path);
    }

    void offline()
    {
        TestInstallation inst;
        QVERIFY(inst.Build({{1, DictTypeArEn, u"AR-EN"_s, u"aren"_s,
                             {TestEntry(u"كتاب"_s, u"book"_s), TestEntry(u"أحب"_s, u"to love"_s)}}}));
        const Run r = zndtool({u"translate"_s, inst.Path(), u"--engine"_s, u"offline"_s, u"أحب الكتاب"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, u"أحب: to love\nالكتاب (كتاب): book\n"_s);
    }

    void noTranslation_data()
    {
        QTest::addColumn<QStringList>("args"); // after DATA; "@" stands for the server's URL
        QTest::addColumn<QString>("error");
        QTest::newRow("error status") << QStringList{u"--engine"_s, u"google"_s, u"--base-url"_s, u"@"_s, u"x"_s}
                                      << u"Google Translate gave no translation: the service refused the request (404)"_s;
        QTest::newRow("youdao empty") << QStringList{u"--engine"_s, u"youdao"_s, u"--base-url"_s, u"@"_s, u"x"_s}
                                      << u"Youdao gave no translation: the service refused the request (404)"_s;
        QTest::newRow("offline nothing known") << QStringList{u"--engine"_s, u"offline"_s, u"qqqq"_s}
                                               << u"no word of the text is in the installed dictionaries"_s;
        QTest::newRow("unknown engine") << QStringList{u"--engine"_s, u"babel"_s, u"x"_s}
                                        << u"unknown engine \"babel\" (google, bing, youdao, libre, offline)"_s;
        QTest::newRow("no text") << QStringList{u"--engine"_s, u"google"_s}
                                 << u"usage: translate DATA [--engine google|bing|youdao|libre|offline] [--to auto|ar|zh|en] "
                                    u"[--base-url URL] TEXT"_s;
        QTest::newRow("unreachable") << QStringList{u"--engine"_s, u"bing"_s, u"--base-url"_s, u"http://127.0.0.1:9"_s,
                                                    u"x"_s}
                                     << u"Bing gave no translation: cannot reach 127.0.0.1"_s;
        QTest::newRow("unknown target") << QStringList{u"--to"_s, u"fr"_s, u"x"_s}
                                        << u"unknown target language \"fr\" (auto, ar, zh, en)"_s;
    }
    void noTranslation()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        LoopbackHttp server;
        args.replaceInStrings(u"@"_s, server.baseUrl());
        QTemporaryDir data;
        const Run r = zndtool(QStringList{u"translate"_s, data.path()} + args);
        QVERIFY(r.code != 0);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.errLines, QStringList{u"zndtool: "_s + error});
    }
};

ZND_TEST_GUILESS_MAIN(TestZndtoolTranslate)
#include "tst_zndtool_translate.moc"

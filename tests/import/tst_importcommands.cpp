// The import commands as a user runs them: the summary counts what was left out, and a
// source that cannot be used leaves the installation as it was.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "common/zndtest.h"
#include "importfixtures.h"

namespace {
using namespace ImportFixtures;

struct Run
{
    int code = -1;
    QString out; // standard output and error
};

Run zndtool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZNDTOOL_PATH), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

const QByteArray kCedict = "module.exports = `# CC-CEDICT\n"
                           "書 书 [shu1] /book/letter/CL:本[ben3]/\n"
                           "this line is broken\n"
                           "中文 中文 [Zhong1 wen2] /Chinese language/\n`;\n";
} // namespace

class TestImportCommands : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    bool m_sparse = false;

private slots:
    void initTestCase()
    {
        QVERIFY(writeFile(path("cedict.js"), kCedict));
        // dictd: one entry at offset 1 ("B") to the end, and a broken index line.
        const QByteArray text = "\nكِتَاب /kitˈaːb/\n1. book\n";
        QVERIFY(writeFile(path("t.index"), "كتاب\tB\t" + b64(text.size() - 1) + "\nno tabs here\n"));
        QVERIFY(writeGzip(path("t.dict.dz"), text));
        QVERIFY(writeFile(path("unterminated.js"), "module.exports = `書 书 [shu1] /book/\n"));
        // Three gigabytes that take no room: refused before they are read.
        QFile huge(path("huge.dict"));
        m_sparse = huge.open(QIODevice::WriteOnly) && huge.resize(qint64(3) << 30);
    }

    void summaryCountsSkippedLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("headword");
        QTest::newRow("import-cedict")
            << QStringList{QStringLiteral("import-cedict"), QStringLiteral("@/cedict"), QStringLiteral("@/cedict.js"),
                           QStringLiteral("--name"), QStringLiteral("CEDICT")}
            << QStringLiteral("CEDICT: 2 entries, 1 skipped lines") << QStringLiteral("book") << QStringLiteral("书");
        QTest::newRow("import-dictd")
            << QStringList{QStringLiteral("import-dictd"), QStringLiteral("@/dictd"), QStringLiteral("@/t.index"),
                           QStringLiteral("@/t.dict.dz"), QStringLiteral("--type"), QStringLiteral("3"),
                           QStringLiteral("--name"), QStringLiteral("AR-EN")}
            << QStringLiteral("AR-EN: 1 entries, 1 skipped lines") << QStringLiteral("كتاب")
            << QStringLiteral("كِتَاب");
    }
    void summaryCountsSkippedLines()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, summary);
        QFETCH(QString, typed);
        QFETCH(QString, headword);
        for (QString &a : args)
            a.replace(QLatin1Char('@'), m_dir.path());
        for (int run = 0; run < 2; ++run) { // the second run replaces, it does not add
            const Run r = zndtool(args);
            QCOMPARE(r.code, 0);
            QVERIFY2(r.out.contains(summary), qPrintable(r.out));
        }
        const QString data = args.at(1);
        QCOMPARE(zndtool({QStringLiteral("list"), data}).out.count(QLatin1String(".zndd")), 1);
        const Run found = zndtool({QStringLiteral("lookup"), data, typed});
        QCOMPARE(found.code, 0);
        QVERIFY2(found.out.contains(headword), qPrintable(found.out));
    }

    // The wrong file given for a dictionary already installed: an error, and the dictionary stays.
    void sourceWithoutEntriesKeepsDictionary()
    {
        QVERIFY(writeFile(path("notcedict.txt"), "just some text\nand more of it\n"));
        const QString data = path("cedict");
        const Run r = zndtool({QStringLiteral("import-cedict"), data, path("notcedict.txt"), QStringLiteral("--name"),
                               QStringLiteral("CEDICT")});
        QVERIFY(r.code != 0);
        QVERIFY2(r.out.contains(QLatin1String("2 malformed lines")), qPrintable(r.out));
        QVERIFY(zndtool({QStringLiteral("lookup"), data, QStringLiteral("book")}).out.contains(QStringLiteral("书")));
    }

    void unusableSourceChangesNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown type") << QStringList{QStringLiteral("import-dictd"), QStringLiteral("@/data2"),
                                                     QStringLiteral("@/t.index"), QStringLiteral("@/t.dict.dz"),
                                                     QStringLiteral("--type"), QStringLiteral("42"),
                                                     QStringLiteral("--name"), QStringLiteral("X")};
        QTest::newRow("missing dict file") << QStringList{QStringLiteral("import-dictd"), QStringLiteral("@/data2"),
                                                          QStringLiteral("@/t.index"), QStringLiteral("@/none.dict.dz"),
                                                          QStringLiteral("--type"), QStringLiteral("3"),
                                                          QStringLiteral("--name"), QStringLiteral("X")};
        QTest::newRow("unterminated JavaScript string")
            << QStringList{QStringLiteral("import-cedict"), QStringLiteral("@/data2"), QStringLiteral("@/unterminated.js"),
                           QStringLiteral("--name"), QStringLiteral("X")};
        QTest::newRow("multi-gigabyte dict file")
            << QStringList{QStringLiteral("import-dictd"), QStringLiteral("@/data2"), QStringLiteral("@/t.index"),
                           QStringLiteral("@/huge.dict"), QStringLiteral("--type"), QStringLiteral("3"),
                           QStringLiteral("--name"), QStringLiteral("X")};
        QTest::newRow("multi-gigabyte CC-CEDICT")
            << QStringList{QStringLiteral("import-cedict"), QStringLiteral("@/data2"), QStringLiteral("@/huge.dict"),
                           QStringLiteral("--name"), QStringLiteral("X")};
        QTest::newRow("missing WordNet files")
            << QStringList{QStringLiteral("import-wordnet"), QStringLiteral("@/data2"), QStringLiteral("@"),
                           QStringLiteral("--name"), QStringLiteral("X")};
    }
    void unusableSourceChangesNothing()
    {
        QFETCH(QStringList, args);
        const bool huge = args.contains(QLatin1String("@/huge.dict"));
        if (huge && !m_sparse)
            QSKIP("no sparse files here");
        for (QString &a : args)
            a.replace(QLatin1Char('@'), m_dir.path());
        const Run r = zndtool(args);
        QVERIFY(r.code != 0);
        QVERIFY(!r.out.trimmed().isEmpty());
        if (huge)
            QVERIFY2(r.out.contains(QLatin1String("too large to import")), qPrintable(r.out));
        QCOMPARE(QDir(path("data2")).entryList({QStringLiteral("*.zndd*")}, QDir::Files), QStringList());
        const Run list = zndtool({QStringLiteral("list"), path("data2")});
        QVERIFY2(!list.out.contains(QLatin1String(".zndd")), qPrintable(list.out));
    }

    // Help on request goes to standard output with exit 0; the type option names the
    // types it takes when it is missing or wrong.
    void commandLineHelp_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("said");
        const QStringList types{QStringLiteral("1 AR-CN"), QStringLiteral("4 EN-AR"), QStringLiteral("20 AR-CN-EN")};
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << QStringList{QStringLiteral("usage: zndtool"), QStringLiteral("import-dictd")};
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << QStringList{QStringLiteral("usage: zndtool")};
        QTest::newRow("help") << QStringList{QStringLiteral("help")} << 0 << QStringList{QStringLiteral("usage: zndtool")};
        QTest::newRow("a command's --help")
            << QStringList{QStringLiteral("import-dictd"), QStringLiteral("--help")} << 0
            << QStringList{QStringLiteral("usage: zndtool import-dictd DATA INDEX DICT --type N")};
        QTest::newRow("a command's -h") << QStringList{QStringLiteral("list"), QStringLiteral("-h")} << 0
                                        << QStringList{QStringLiteral("usage: zndtool list DATA")};
        QTest::newRow("nothing") << QStringList{} << 2 << QStringList{QStringLiteral("usage: zndtool")};
        QTest::newRow("unknown command") << QStringList{QStringLiteral("-x")} << 2 << QStringList{QStringLiteral("unknown command")};
        QTest::newRow("type not a type")
            << QStringList{QStringLiteral("import-dictd"), QStringLiteral("@/data3"), QStringLiteral("@/t.index"),
                           QStringLiteral("@/t.dict.dz"), QStringLiteral("--type"), QStringLiteral("42"),
                           QStringLiteral("--name"), QStringLiteral("X")}
            << 2 << QStringList{QStringLiteral("unknown dictionary type \"42\"")} + types;
        QTest::newRow("type not a number")
            << QStringList{QStringLiteral("import-dictd"), QStringLiteral("@/data3"), QStringLiteral("@/t.index"),
                           QStringLiteral("@/t.dict.dz"), QStringLiteral("--type"), QStringLiteral("EN-AR"),
                           QStringLiteral("--name"), QStringLiteral("X")}
            << 2 << types;
        QTest::newRow("type missing")
            << QStringList{QStringLiteral("import-dictd"), QStringLiteral("@/data3"), QStringLiteral("@/t.index"),
                           QStringLiteral("@/t.dict.dz"), QStringLiteral("--name"), QStringLiteral("X")}
            << 2 << QStringList{QStringLiteral("usage: import-dictd")} + types;
        QTest::newRow("stardict type not a type")
            << QStringList{QStringLiteral("import-stardict"), QStringLiteral("@/data3"), QStringLiteral("@/x.ifo"),
                           QStringLiteral("--type"), QStringLiteral("0")}
            << 2 << types;
    }
    void commandLineHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QStringList, said);
        for (QString &a : args)
            a.replace(QLatin1Char('@'), m_dir.path());
        QProcess p;
        p.start(QStringLiteral(ZNDTOOL_PATH), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), code);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString text = code == 0 ? out : err;
        for (const QString &s : said)
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in: ") + out + err));
        QCOMPARE(QDir(path("data3")).entryList({QStringLiteral("*.zndd*")}, QDir::Files), QStringList());
    }
};

ZND_TEST_GUILESS_MAIN(TestImportCommands)
#include "tst_importcommands.moc"

// zndtool's dictionary commands, run as the real program on installations made here.
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "dictdata.h"
#include "dictfixtures.h"
#include "foreignfixtures.h"

using namespace Qt::StringLiterals;

namespace {
struct Run
{
    int code = -1;
    QString out;
    QStringList errLines;
};

Run zndtool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZNDTOOL_PATH), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.errLines = QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

DictItem item(const QString &word, const QString &desc, const QString &example = QString())
{
    DictItem e = Fixture::entry(word, desc, QStringLiteral("note"));
    e.phonetic = QStringLiteral("ph");
    e.kind = QStringLiteral("n.");
    e.example = example;
    e.splitWords = 0;
    return e;
}

// DIR/hurt.zndd: four entries, the second ("broken") with a 1 GiB text length.
bool writeHurtFile(const QString &dir)
{
    DictHeader h = Fixture::header(8201, 8, QStringLiteral("hurt"));
    h.key = 0x2222;
    QVector<qint64> off;
    if (!Fixture::writeData(dir, h,
                            {item(QStringLiteral("apple"), QStringLiteral("fruit")),
                             item(QStringLiteral("broken"), QStringLiteral("x")),
                             item(QStringLiteral("cherry"), QStringLiteral("red")),
                             item(QStringLiteral("date"), QStringLiteral("sweet"))},
                            &off))
        return false;
    // The phonetic length of "broken" (after split, id, length and 6 units).
    QFile f(dir + QStringLiteral("/hurt.zndd"));
    char b[4];
    qToLittleEndian(quint32(scrambleNumber(qint64(1) << 30, h.key, ScrambleKind::File)), b);
    return f.open(QIODevice::ReadWrite) && f.seek(off[1] + 16 + 12) && f.write(b, 4) == 4;
}
} // namespace

class TestZndtoolDict : public QObject
{
    Q_OBJECT
private slots:
    void endToEnd();
    void errors_data();
    void errors();
    void unusableDatabase_data();
    void unusableDatabase();
    void damagedEntriesReported();
    void foreignFiles();
    void exitCodes_data();
    void exitCodes();
};

void TestZndtoolDict::endToEnd()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    QCOMPARE(zndtool({QStringLiteral("init"), data}).code, 0);
    QVERIFY(QFile::exists(data + QStringLiteral("/znddict.znd")));

    Fixture::OldSource old(8101, 4, 2, QStringLiteral("Old EN-AR"), QStringLiteral("oldenar"));
    old.entry(item(QStringLiteral("Book"), QStringLiteral("<b>كِتَاب</b>"), QStringLiteral("one\ntwo")));
    old.entry(item(QStringLiteral("booklet"), QStringLiteral("كتيب")));
    QVERIFY(old.save(tmp.filePath(QStringLiteral("old.dict"))));
    QVERIFY(WriteDataFile(tmp.filePath(QStringLiteral("cur.dict")),
                          Fixture::header(8102, 8, QStringLiteral("curen")),
                          {item(QStringLiteral("book"), QStringLiteral("a <i>written</i> work"))}) == 0);

    Run r = zndtool({QStringLiteral("info"), tmp.filePath(QStringLiteral("old.dict"))});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("layout: older")));
    QVERIFY(r.out.contains(QStringLiteral("name: Old EN-AR")));

    r = zndtool({QStringLiteral("add"), data, tmp.filePath(QStringLiteral("old.dict")), tmp.filePath(QStringLiteral("cur.dict"))});
    QCOMPARE(r.code, 0);
    QVERIFY(r.errLines.isEmpty());
    r = zndtool({QStringLiteral("add"), data, tmp.filePath(QStringLiteral("old.dict"))});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.errLines.size(), 1);

    r = zndtool({QStringLiteral("list"), data});
    QCOMPARE(r.code, 0);
    const QStringList rows = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].startsWith(QStringLiteral("1\tOld EN-AR\tEN-AR\tenabled")));
    QVERIFY(rows[1].startsWith(QStringLiteral("2\tDict curen\tEnglish\tenabled")));

    QCOMPARE(zndtool({QStringLiteral("reindex"), data}).code, 0);
    r = zndtool({QStringLiteral("lookup"), data, QStringLiteral("  BOOK")});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QVERIFY(lines[0].startsWith(QStringLiteral("book\t")));
    QVERIFY(r.out.contains(QStringLiteral("booklet\t")));
    // Both dictionaries' entries, in list order, as plain text.
    const qsizetype a = r.out.indexOf(QStringLiteral("== Old EN-AR"));
    const qsizetype b = r.out.indexOf(QStringLiteral("== Dict curen"));
    QVERIFY(a > 0 && b > a);
    QVERIFY(r.out.contains(QStringLiteral("desc: كِتَاب\n")));
    QVERIFY(r.out.contains(QStringLiteral("desc: a written work")));
    QVERIFY(r.out.contains(QStringLiteral("example: one\n")));
    QVERIFY(!r.out.contains(QStringLiteral("<")));
    // The Arabic side of an EN-AR file is searchable, bidirectional or not: the entry
    // that translates the word.
    r = zndtool({QStringLiteral("lookup"), data, QStringLiteral("كِتَاب")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("== Old EN-AR")), qPrintable(r.out));
    // --page: the entries alone, as other dictionary tools print them.
    r = zndtool({QStringLiteral("lookup"), data, QStringLiteral("book"), QStringLiteral("--page")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("== Old EN-AR\n")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("== Dict curen")));
    QVERIFY(!r.out.contains(QStringLiteral("booklet\t")));
}

void TestZndtoolDict::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no installation") << QStringList{QStringLiteral("list"), QStringLiteral("@/nowhere")};
    QTest::newRow("add without files") << QStringList{QStringLiteral("add"), QStringLiteral("@")};
    QTest::newRow("add a missing file") << QStringList{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("@/none.dict")};
    QTest::newRow("add a file leaving the folder") << QStringList{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("@/evil.dict")};
    QTest::newRow("add a damaged older source") << QStringList{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("@/cut.dict")};
    QTest::newRow("add a file of neither layout") << QStringList{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("@/noise.dict")};
    QTest::newRow("add an all-zero file") << QStringList{QStringLiteral("add"), QStringLiteral("@"), QStringLiteral("@/zero.dict")};
    QTest::newRow("info of a file of neither layout") << QStringList{QStringLiteral("info"), QStringLiteral("@/noise.dict")};
    QTest::newRow("lookup an unknown word") << QStringList{QStringLiteral("lookup"), QStringLiteral("@"), QStringLiteral("nothing")};
    QTest::newRow("lookup a blank word") << QStringList{QStringLiteral("lookup"), QStringLiteral("@"), QStringLiteral("   ")};
    QTest::newRow("info of a missing file") << QStringList{QStringLiteral("info"), QStringLiteral("@/none.dict")};
}

void TestZndtoolDict::errors()
{
    QFETCH(QStringList, args);
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    QCOMPARE(zndtool({QStringLiteral("init"), data}).code, 0);
    Fixture::OldSource evil(8103, 8, 1, QStringLiteral("evil"), QStringLiteral("../escaped"));
    evil.entry(item(QStringLiteral("w"), QStringLiteral("d")));
    QVERIFY(evil.save(data + QStringLiteral("/evil.dict")));
    Fixture::OldSource cut(8104, 8, 2, QStringLiteral("cut"), QStringLiteral("cut"));
    cut.entry(item(QStringLiteral("first"), QStringLiteral("d")));
    cut.entry(item(QStringLiteral("second"), QStringLiteral("d")));
    cut.m_bytes.chop(6);
    QVERIFY(cut.save(data + QStringLiteral("/cut.dict")));
    QFile noise(data + QStringLiteral("/noise.dict"));
    QVERIFY(noise.open(QIODevice::WriteOnly) && noise.write(QByteArray(600, char(0xab))) == 600);
    noise.close();
    QFile zero(data + QStringLiteral("/zero.dict"));
    QVERIFY(zero.open(QIODevice::WriteOnly) && zero.write(QByteArray(4096, '\0')) == 4096);
    zero.close();
    for (QString &a : args)
        a.replace(QLatin1Char('@'), data);
    const Run r = zndtool(args);
    QVERIFY(r.code != 0);
    QCOMPARE(r.errLines.size(), 1);
    QVERIFY(r.errLines[0].startsWith(QStringLiteral("zndtool: ")));
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("escaped.zndd"))));
    QCOMPARE(zndtool({QStringLiteral("list"), data}).out, QString());
    QCOMPARE(QDir(data).entryList({QStringLiteral("*.zndd"), QStringLiteral("*.part")}, QDir::Files), QStringList());
}

// A broken database is not an empty installation: a clear message, a non-zero exit, and
// the file as it was (held locks: tst_databasefaults).
void TestZndtoolDict::unusableDatabase_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QStringList list{QStringLiteral("list"), QStringLiteral("@")};
    const QStringList lookup{QStringLiteral("lookup"), QStringLiteral("@"), QStringLiteral("book")};
    QTest::newRow("list, garbage") << false << list << "not a database";
    QTest::newRow("lookup, garbage") << false << lookup << "not a database";
    QTest::newRow("reindex, garbage") << false << QStringList{QStringLiteral("reindex"), QStringLiteral("@")}
                                      << "not a database";
}

void TestZndtoolDict::unusableDatabase()
{
    QFETCH(bool, locked);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    QCOMPARE(zndtool({QStringLiteral("init"), data}).code, 0);
    const QString db = data + QStringLiteral("/znddict.znd");
    for (QString &a : args)
        a.replace(QLatin1Char('@'), data);
    if (locked) {
        {
            QSqlDatabase lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
            lock.setDatabaseName(db);
            QVERIFY(lock.open());
            QVERIFY(QSqlQuery(lock).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            const Run r = zndtool(args);
            QCOMPARE(r.code, 1);
            QVERIFY2(r.errLines.join(QLatin1Char(' ')).contains(message), qPrintable(r.errLines.join(QLatin1Char(' '))));
            QVERIFY(r.errLines.join(QLatin1Char(' ')).contains(QDir(data).absoluteFilePath(QStringLiteral("znddict.znd"))));
            QSqlQuery(lock).exec(QStringLiteral("ROLLBACK"));
            lock.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("lock"));
        return;
    }
    QByteArray garbage(8192, char(0x5a));
    {
        QFile f(db);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(garbage) == garbage.size());
    }
    const Run r = zndtool(args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.errLines.join(QLatin1Char(' ')).contains(message), qPrintable(r.errLines.join(QLatin1Char(' '))));
    QFile f(db);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), garbage); // changed nothing
    QCOMPARE(QDir(data).entryList(QDir::Files), QStringList{QStringLiteral("znddict.znd")});
}

// One entry with a 1 GiB text length: add says so and lists the file, reindex names the
// dictionary and the count, and the other entries are found.
void TestZndtoolDict::damagedEntriesReported()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    QCOMPARE(zndtool({QStringLiteral("init"), data}).code, 0);
    QVERIFY(writeHurtFile(tmp.path()));
    Run r = zndtool({QStringLiteral("add"), data, tmp.filePath(QStringLiteral("hurt.zndd"))});
    QCOMPARE(r.code, 0); // installed: the damage is a warning
    QVERIFY2(r.errLines.join(QLatin1Char(' ')).contains(QLatin1String("1 damaged entries")), qPrintable(r.errLines.join(QLatin1Char(' '))));
    QVERIFY(r.out.contains(QLatin1String("added \"Dict hurt\"")));
    r = zndtool({QStringLiteral("reindex"), data});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.errLines.contains(QStringLiteral("zndtool: Dict hurt: 1 damaged entries skipped")),
             qPrintable(r.errLines.join(QLatin1Char('\n'))));
    for (const char *w : {"apple", "cherry", "date"})
        QCOMPARE(zndtool({QStringLiteral("lookup"), data, QLatin1String(w)}).code, 0);
    QCOMPARE(zndtool({QStringLiteral("lookup"), data, QStringLiteral("broken")}).code, 1);
}


// StarDict files added as they are: with add and with import-stardict; a damaged one says
// what it left out, a file that is not one changes nothing.
void TestZndtoolDict::foreignFiles()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    QCOMPARE(zndtool({QStringLiteral("init"), data}).code, 0);
    QVector<ForeignFixtures::StarDictEntry> entries;
    for (int i = 0; i < 100; ++i)
        entries.append({"word" + QByteArray::number(i), "<b>sense</b> " + QByteArray::number(i)});
    const auto f = ForeignFixtures::writeStarDict(tmp.path(), QStringLiteral("sd"), entries, "h", true, false,
                                                  {{"alias", 5}}, "Star Fixture");
    Run r = zndtool({QStringLiteral("add"), data, f.ifo});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("added \"Star Fixture\"")), qPrintable(r.out));
    r = zndtool({QStringLiteral("lookup"), data, QStringLiteral("alias")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("sense 5")), qPrintable(r.out));

    // Cut in its data: imported up to the damage, the rest counted.
    const auto g = ForeignFixtures::writeStarDict(tmp.path(), QStringLiteral("cut"), entries, "h", true, false, {},
                                                  "Cut Fixture");
    QFile dict(g.dict);
    QVERIFY(dict.resize(dict.size() * 2 / 3));
    r = zndtool({QStringLiteral("import-stardict"), data, g.ifo});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.errLines.join(u'\n').contains(QRegularExpression(QStringLiteral("\\b[1-9][0-9]* entries of .* are left out"))),
             qPrintable(r.errLines.join(u'\n')));

    const QString listed = zndtool({QStringLiteral("list"), data}).out;
    QCOMPARE(listed.count(u'\n'), 2);
    QVERIFY(ForeignFixtures::write(tmp.filePath(QStringLiteral("fake.ifo")), "<html>not a dictionary</html>"));
    for (const QString &cmd : {QStringLiteral("add"), QStringLiteral("import-stardict")}) {
        r = zndtool({cmd, data, tmp.filePath(QStringLiteral("fake.ifo"))});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.errLines.join(u' ').contains(QStringLiteral("not a StarDict .ifo file")), qPrintable(r.errLines.join(u' ')));
        QCOMPARE(zndtool({QStringLiteral("list"), data}).out, listed);
    }
}

// The exit status scripts rely on: 0 done (warnings on standard error), 1 refused with
// nothing changed, 2 a usage error. "@" is the installation (one dictionary, "curen"),
// "%" the folder beside it with cur.dict (listed already), hurt.zndd (an entry damaged)
// and new.dict.
void TestZndtoolDict::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("warns");
    const auto row = [](const char *name, const QString &args, int code, bool warns = false) {
        QTest::newRow(name) << args.split(u' ') << code << warns;
    };
    row("help", u"help"_s, 0);
    row("list", u"list @"_s, 0);
    row("add a file", u"add @ %/new.dict"_s, 0);
    row("add a file with a damaged entry", u"add @ %/hurt.zndd"_s, 0, true);
    row("reindex", u"reindex @"_s, 0);
    row("lookup", u"lookup @ book"_s, 0);
    row("disable", u"disable @ curen"_s, 0);
    row("add a file listed already", u"add @ %/cur.dict"_s, 1);
    row("add a missing file", u"add @ %/none.dict"_s, 1);
    row("remove an unknown dictionary", u"remove @ nothing"_s, 1);
    row("lookup an unknown word", u"lookup @ nothing"_s, 1);
    row("list without an installation", u"list %/none"_s, 1);
    row("no command", QString(), 2);
    row("unknown command", u"frobnicate @"_s, 2);
    row("add without a file", u"add @"_s, 2);
    row("remove without a name", u"remove @"_s, 2);
    row("lookup without a word", u"lookup @"_s, 2);
    row("reindex, one argument too many", u"reindex @ @"_s, 2);
    row("import, unknown option", u"import-dictd @ %/a.index %/a.dict --type 8 --name X --bogus"_s, 2);
    row("import, unknown type", u"import-stardict @ %/x.ifo --type 0"_s, 2);
    row("export, unknown list", u"export-anki @ %/out.txt --list other"_s, 2);
    row("translate, unknown engine", u"translate @ --engine nope word"_s, 2);
    row("show-verse, no such chapter", u"show-verse @ 115 1"_s, 2);
}

void TestZndtoolDict::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(bool, warns);
    QTemporaryDir tmp;
    const QString data = tmp.filePath(u"data"_s);
    QCOMPARE(zndtool({u"init"_s, data}).code, 0);
    QVERIFY(WriteDataFile(tmp.filePath(u"cur.dict"_s), Fixture::header(8102, 8, u"curen"_s),
                          {item(u"book"_s, u"a written work"_s)}) == 0);
    QVERIFY(WriteDataFile(tmp.filePath(u"new.dict"_s), Fixture::header(8103, 8, u"newen"_s),
                          {item(u"page"_s, u"a side of a leaf"_s)}) == 0);
    QVERIFY(writeHurtFile(tmp.path()));
    QCOMPARE(zndtool({u"add"_s, data, tmp.filePath(u"cur.dict"_s)}).code, 0);
    const QString listed = zndtool({u"list"_s, data}).out;
    const QStringList files = QDir(data).entryList(QDir::Files);
    args.removeAll(QString());
    args.replaceInStrings(u"@"_s, data);
    args.replaceInStrings(u"%"_s, tmp.path());

    const Run r = zndtool(args);
    QCOMPARE(r.code, code);
    // Said on standard error: why it refused, or what it left out.
    if (code != 0 || warns)
        QVERIFY(!r.errLines.isEmpty());
    if (code != 0) {
        QCOMPARE(zndtool({u"list"_s, data}).out, listed);
        QCOMPARE(QDir(data).entryList(QDir::Files), files);
    }
}

ZND_TEST_GUILESS_MAIN(TestZndtoolDict)
#include "tst_zndtool_dict.moc"

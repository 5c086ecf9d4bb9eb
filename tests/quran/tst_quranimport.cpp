#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>

#include "common/zndtest.h"
#include "quranfixture.h"
#include "realverses.h"
#include "quranimport.h"
#include "qurantext.h"

using namespace Qt::StringLiterals;

namespace {
struct Verse
{
    int chapter;
    int section;
    QString ar, zh, en;
};

const QList<Verse> kPackage{
    {1, 1, QStringLiteral("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ"), QStringLiteral("奉至仁至慈的安拉之名"),
     QStringLiteral("In the name of Allah, the Entirely Merciful, the Especially Merciful")},
    {1, 2, QStringLiteral("ٱلۡحَمۡدُ لِلَّهِ رَبِّ ٱلۡعَٰلَمِينَ"), QStringLiteral("一切赞颂，全归安拉，养育众世界的主，"),
     QStringLiteral("[All] praise is [due] to Allah, Lord of the worlds")},
    {2, 1, QStringLiteral("الٓمٓ"), QStringLiteral("艾列弗，俩目，米目。"), QStringLiteral("Alif, Lam, Meem.")},
    {2, 2, QStringLiteral("ذَٰلِكَ ٱلۡكِتَٰبُ لَا رَيۡبَۛ فِيهِۛ هُدٗى لِّلۡمُتَّقِينَ"),
     QStringLiteral("这部经，其中毫无可疑，是敬畏者的向导。"),
     QStringLiteral("This is the Book about which there is no doubt, a guidance for those conscious of Allah -")},
};

// One file of the package's dist folder: chapters with their verses; with a translation
// key, each verse also carries "translation".
QByteArray packageFile(const QList<Verse> &verses, const char *translation)
{
    QJsonArray chapters;
    QJsonObject chapter;
    QJsonArray list;
    auto flush = [&] {
        if (chapter.isEmpty())
            return;
        chapter.insert(QStringLiteral("total_verses"), list.size());
        chapter.insert(QStringLiteral("verses"), list);
        chapters.append(chapter);
        chapter = {};
        list = {};
    };
    for (const Verse &v : verses) {
        if (chapter.value(QStringLiteral("id")).toInt() != v.chapter) {
            flush();
            chapter.insert(QStringLiteral("id"), v.chapter);
            chapter.insert(QStringLiteral("name"), QStringLiteral("سورة %1").arg(v.chapter));
            chapter.insert(QStringLiteral("transliteration"), QStringLiteral("Surah-%1").arg(v.chapter));
            chapter.insert(QStringLiteral("type"), QStringLiteral("meccan"));
        }
        QJsonObject verse{{QStringLiteral("id"), v.section}, {QStringLiteral("text"), v.ar}};
        if (translation && qstrcmp(translation, "translit") == 0)
            verse.insert(QStringLiteral("transliteration"), QStringLiteral("translit %1:%2").arg(v.chapter).arg(v.section));
        else if (translation)
            verse.insert(QStringLiteral("translation"), qstrcmp(translation, "zh") == 0 ? v.zh : v.en);
        list.append(verse);
    }
    flush();
    return QJsonDocument(chapters).toJson(QJsonDocument::Compact);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// package/dist/{quran,quran_zh,quran_en}.json in dir, as the npm package lays them out,
// and quran_transliteration.json when translit is given.
QString writePackage(const QString &dir, const QList<Verse> &ar, const QList<Verse> &zh, const QList<Verse> &en,
                     const QList<Verse> *translit = nullptr)
{
    const QString dist = dir + QStringLiteral("/package/dist");
    QDir().mkpath(dist);
    writeFile(dist + QStringLiteral("/quran.json"), packageFile(ar, nullptr));
    writeFile(dist + QStringLiteral("/quran_zh.json"), packageFile(zh, "zh"));
    writeFile(dist + QStringLiteral("/quran_en.json"), packageFile(en, "en"));
    if (translit)
        writeFile(dist + QStringLiteral("/quran_transliteration.json"), packageFile(*translit, "translit"));
    return dir + QStringLiteral("/package");
}

QStringList column(QSqlDatabase db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {QStringLiteral("<failed>")};
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}
} // namespace

class TestQuranImport : public QObject
{
    Q_OBJECT
private slots:
    void importReplacesTheTables();
    void transliterationAndChapterNames();
    void olderLayoutGetsTheNewColumns();
    void badPackage_data();
    void badPackage();
    void failedWriteChangesNothing();
    void toolFillsNewDataFolder();
    void toolSearchesAndShowsVerses_data();
    void metaLists_data();
    void metaLists();
    void toolSearchesAndShowsVerses();

private:
    QSqlDatabase openDb(const QString &folder);
};

QSqlDatabase TestQuranImport::openDb(const QString &folder)
{
    QSqlDatabase db = QSqlDatabase::contains() ? QSqlDatabase::database() : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.close();
    db.setDatabaseName(folder + QStringLiteral("/znddict.znd"));
    db.open();
    return db;
}

void TestQuranImport::importReplacesTheTables()
{
    QTemporaryDir dir;
    // An older text is there already.
    QVERIFY(QuranFixture::writeDatabase(dir.path(), QuranFixture::smallText(), {QStringLiteral("old")}));

    QList<QuranTextRow> rows;
    QString error;
    // The Chinese file lists its chapters in another order: rows still come in verse order.
    QList<Verse> zh = kPackage;
    std::rotate(zh.begin(), zh.begin() + 2, zh.end());
    QCOMPARE(ReadQuranPackage(writePackage(dir.path(), kPackage, zh, kPackage), rows, error), 0);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[3].chapter, 2);
    QCOMPARE(rows[3].section, 2);
    QCOMPARE(rows[3].cnMj, kPackage[3].zh);

    QSqlDatabase db = openDb(dir.path());
    QCOMPARE(ReplaceQuranText(db, rows, QuranPackageVersionNames(), error), 0);
    QCOMPARE(column(db, QStringLiteral("select name from quran_names")), QuranPackageVersionNames());
    QCOMPARE(column(db, QStringLiteral("select chapter || ':' || section from quran")),
             QStringList({u"1:1"_s, u"1:2"_s, u"2:1"_s, u"2:2"_s}));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("select content_ar, content_arnos, content_cn_mj, content_cn_tdz, content_cn_mzg, "
                                  "content_en from quran where chapter=2 and section=2")) && q.next());
    QCOMPARE(decodeQuranText(q.value(0).toString()), kPackage[3].ar);
    QCOMPARE(decodeQuranText(q.value(1).toString()), QStringLiteral("ذ\u0670لك الكت\u0670ب لا ريب فيه هدى للمتقين"));
    QCOMPARE(decodeQuranText(q.value(2).toString()), kPackage[3].zh);
    QCOMPARE(q.value(3).toString(), QString());
    QCOMPARE(q.value(4).toString(), QString());
    QCOMPARE(decodeQuranText(q.value(5).toString()), kPackage[3].en);
    QVERIFY(!q.isNull(3)); // empty versions are stored as '' rather than NULL
}

void TestQuranImport::transliterationAndChapterNames()
{
    QTemporaryDir dir;
    QList<QuranTextRow> rows;
    QList<QuranChapterName> chapters;
    QString error;
    // Without the transliteration file: verses without it, and no error.
    QCOMPARE(ReadQuranPackage(writePackage(dir.path(), kPackage, kPackage, kPackage), rows, error, &chapters), 0);
    QCOMPARE(rows[0].translit, QString());
    QCOMPARE(chapters.size(), 2);
    QCOMPARE(chapters[1].chapter, 2);
    QCOMPARE(chapters[1].name, QStringLiteral("سورة 2"));
    QCOMPARE(chapters[1].transliterated, QStringLiteral("Surah-2"));

    QCOMPARE(ReadQuranPackage(writePackage(dir.path(), kPackage, kPackage, kPackage, &kPackage), rows, error, &chapters), 0);
    QCOMPARE(rows[3].translit, QStringLiteral("translit 2:2"));
    QSqlDatabase db = openDb(dir.path());
    QVERIFY(EnsureDatabaseSchema(db) == 0);
    QCOMPARE(ReplaceQuranText(db, rows, QuranPackageVersionNames(), error, chapters), 0);
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("select content_arskel, content_translit from quran where chapter=2 and section=2"))
            && q.next());
    QCOMPARE(decodeQuranText(q.value(0).toString()), QStringLiteral("ذ\u0670لك الكت\u0670ب لا ريب فيه هدي للمتقين"));
    QCOMPARE(decodeQuranText(q.value(1).toString()), QStringLiteral("translit 2:2"));
    QVERIFY(q.exec(QStringLiteral("select name, name_translit from quran_chapters where chapter=1")) && q.next());
    QCOMPARE(decodeQuranText(q.value(0).toString()), QStringLiteral("سورة 1"));
    QCOMPARE(decodeQuranText(q.value(1).toString()), QStringLiteral("Surah-1"));

    // A transliteration that lacks a verse is refused like a translation that does.
    QList<Verse> shorter = kPackage;
    shorter.removeLast();
    QCOMPARE(ReadQuranPackage(writePackage(dir.path(), kPackage, kPackage, kPackage, &shorter), rows, error), -401);
    QVERIFY2(error.contains(QStringLiteral("not have the same verses")), qPrintable(error));
}

void TestQuranImport::olderLayoutGetsTheNewColumns()
{
    QTemporaryDir dir;
    QSqlDatabase db = openDb(dir.path());
    QSqlQuery q(db);
    // The layout before the skeleton, the transliteration and the chapter names.
    QVERIFY(q.exec(QStringLiteral("create table quran (chapter INTEGER, section INTEGER, content_ar VARCHAR, "
                                  "content_arnos VARCHAR, content_cn_mj VARCHAR, content_cn_tdz VARCHAR, "
                                  "content_cn_mzg VARCHAR, content_en VARCHAR)")));
    QVERIFY(q.exec(QStringLiteral("create table quran_names (name VARCHAR)")));
    QString error;
    QCOMPARE(ReplaceQuranText(db, QuranFixture::smallText(), QuranPackageVersionNames(), error,
                              {{1, QStringLiteral("الفاتحة"), QStringLiteral("Al-Fatihah")}}),
             0);
    QCOMPARE(column(db, QStringLiteral("select count(content_arskel) from quran")), QStringList{u"7"_s});
    QCOMPARE(column(db, QStringLiteral("select count(content_id) from quran")), QStringList{u"7"_s});
    QCOMPARE(column(db, QStringLiteral("select count(*) from quran_chapters")), QStringList{u"1"_s});
}

void TestQuranImport::badPackage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("translation missing a verse") << "drop-en-verse" << "not have the same verses";
    QTest::newRow("further translation missing a verse") << "drop-id-verse" << "quran_id.json does not have the same verses";
    QTest::newRow("further translation with another verse") << "move-id-verse" << "missing from a translation";
    QTest::newRow("translation with another verse") << "move-zh-verse" << "missing from a translation";
    QTest::newRow("verse twice") << "duplicate" << "appears twice";
    QTest::newRow("empty Arabic verse") << "empty-ar" << "no Arabic text";
    QTest::newRow("chapter out of range") << "chapter-115" << "1-114";
    QTest::newRow("not JSON") << "garbage" << "not a JSON array";
    QTest::newRow("file missing") << "no-zh" << "cannot read";
    QTest::newRow("multi-gigabyte file") << QStringLiteral("huge-en") << QStringLiteral("too large to import");
    QTest::newRow("folder without the package") << "empty-folder" << "cannot read";
}

void TestQuranImport::badPackage()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QList<Verse> ar = kPackage, zh = kPackage, en = kPackage;
    if (damage == QLatin1String("drop-en-verse"))
        en.removeLast();
    if (damage == QLatin1String("move-zh-verse"))
        zh[1].section = 3;
    if (damage == QLatin1String("duplicate"))
        ar[1].section = 1;
    if (damage == QLatin1String("empty-ar"))
        ar[2].ar = QStringLiteral("  ");
    if (damage == QLatin1String("chapter-115"))
        ar[3].chapter = zh[3].chapter = en[3].chapter = 115;
    QString root = writePackage(dir.path(), ar, zh, en);
    if (damage == QLatin1String("garbage"))
        writeFile(root + QStringLiteral("/dist/quran_en.json"), "[{\"id\":1,");
    if (damage == QLatin1String("huge-en")) {
        QFile huge(root + QStringLiteral("/dist/quran_en.json"));
        if (!huge.open(QIODevice::ReadWrite) || !huge.resize(qint64(3) << 30)) // sparse: takes no room
            QSKIP("no sparse files here");
    }
    if (damage.endsWith(QLatin1String("-id-verse"))) {
        QList<Verse> id = kPackage;
        if (damage == QLatin1String("drop-id-verse"))
            id.removeLast();
        else
            id[1].section = 3;
        writeFile(root + QStringLiteral("/dist/quran_id.json"), packageFile(id, "en"));
    }
    if (damage == QLatin1String("no-zh"))
        QFile::remove(root + QStringLiteral("/dist/quran_zh.json"));
    if (damage == QLatin1String("empty-folder"))
        root = dir.path();

    QList<QuranTextRow> rows;
    QString error;
    QCOMPARE(ReadQuranPackage(root, rows, error), -401);
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(rows.isEmpty());
}

void TestQuranImport::failedWriteChangesNothing()
{
    QTemporaryDir dir;
    QSqlDatabase db = openDb(dir.path());
    QSqlQuery q(db);
    // A quran table of another layout: the inserts fail half-way.
    QVERIFY(q.exec(QStringLiteral("create table quran (chapter INTEGER, section INTEGER, content_ar VARCHAR)")));
    QVERIFY(q.exec(QStringLiteral("create table quran_names (name VARCHAR)")));
    QVERIFY(q.exec(QStringLiteral("insert into quran_names (name) values ('kept')")));
    QVERIFY(q.exec(QStringLiteral("insert into quran (chapter, section, content_ar) values (1, 1, 'kept')")));

    QString error;
    QCOMPARE(ReplaceQuranText(db, QuranFixture::smallText(), QuranPackageVersionNames(), error), -401);
    QVERIFY(!error.isEmpty());
    QCOMPARE(column(db, QStringLiteral("select name from quran_names")), QStringList{u"kept"_s});
    QCOMPARE(column(db, QStringLiteral("select content_ar from quran")), QStringList{u"kept"_s});
}

void TestQuranImport::toolFillsNewDataFolder()
{
    QTemporaryDir dir;
    const QString package = writePackage(dir.path(), kPackage, kPackage, kPackage);
    const QString data = dir.path() + QStringLiteral("/new data");
    QProcess tool;
    tool.start(QStringLiteral(ZNDTOOL_EXE), {QStringLiteral("import-quran"), data, package + QStringLiteral("/dist")});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(),
             QStringLiteral("imported 4 verses in 2 chapters, 5 version names"));
    QSqlDatabase db = openDb(data);
    QVERIFY(db.tables().contains(QStringLiteral("notebook"))); // a new file gets every table
    QCOMPARE(column(db, QStringLiteral("select count(*) from quran")), QStringList{u"4"_s});
    db.close();

    // A broken package: exit code 1, one line on standard error, the tables unchanged.
    QFile::remove(package + QStringLiteral("/dist/quran_en.json"));
    tool.start(QStringLiteral(ZNDTOOL_EXE), {QStringLiteral("import-quran"), data, package});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).startsWith(QStringLiteral("zndtool: cannot read")));
    db.open();
    QCOMPARE(column(db, QStringLiteral("select count(*) from quran")), QStringList{u"4"_s});
}

void TestQuranImport::toolSearchesAndShowsVerses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // the first lines of standard output
    QTest::addColumn<QString>("error");     // standard error
    QTest::newRow("Arabic: reference, text, matched words marked")
        << QStringList{u"search-quran"_s, u"الرحمن"_s} << 0
        << QStringList{u"3 verses, 3 occurrences"_s, u"Al-Fatihah 1:1\tبِسۡمِ ٱللَّهِ «ٱلرَّحۡمَٰنِ» ٱلرَّحِيمِ"_s,
                       u"Al-Fatihah 1:3\t«ٱلرَّحۡمَٰنِ» ٱلرَّحِيمِ"_s, u"20:5\t«ٱلرَّحۡمَٰنُ» عَلَى ٱلۡعَرۡشِ ٱسۡتَوَىٰ"_s}
        << QString();
    QTest::newRow("English: the English text, every match, case ignored")
        << QStringList{u"search-quran"_s, u"merciful"_s} << 0
        << QStringList{u"3 verses, 5 occurrences"_s,
                       u"Al-Fatihah 1:1\tIn the name of Allah, the Entirely «Merciful», the Especially «Merciful»"_s}
        << QString();
    QTest::newRow("nothing found") << QStringList{u"search-quran"_s, u"zebra"_s} << 0
                                   << QStringList{u"0 verses, 0 occurrences"_s} << QString();
    QTest::newRow("a verse") << QStringList{u"show-verse"_s, u"112"_s, u"1"_s} << 0
                             << QStringList{u"112:1"_s, u"القرآن الكريم: قُلۡ هُوَ ٱللَّهُ أَحَدٌ"_s} << QString();
    QTest::newRow("no chapter 115") << QStringList{u"show-verse"_s, u"115"_s, u"1"_s} << 2 << QStringList{}
                                    << u"zndtool: no chapter 115: the chapters are 1-114"_s;
    QTest::newRow("no chapter 0") << QStringList{u"show-verse"_s, u"0"_s, u"1"_s} << 2 << QStringList{}
                                  << u"zndtool: no chapter 0: the chapters are 1-114"_s;
    QTest::newRow("no such verse") << QStringList{u"show-verse"_s, u"112"_s, u"5"_s} << 1 << QStringList{}
                                   << u"zndtool: no verse 112:5: chapter 112 has 1 verse"_s;
    QTest::newRow("not a number") << QStringList{u"show-verse"_s, u"two"_s, u"1"_s} << 2 << QStringList{}
                                  << u"zndtool: usage: show-verse DATA CHAPTER VERSE"_s;
}

void TestQuranImport::toolSearchesAndShowsVerses()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(QuranFixture::writeDatabase(dir.path(), RealVerses::rows(), QuranPackageVersionNames(),
                                        {{1, u"الفاتحة"_s, u"Al-Fatihah"_s}}));
    args.insert(1, dir.path());
    QProcess tool;
    tool.start(QStringLiteral(ZNDTOOL_EXE), args);
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), exitCode);
    const QStringList output = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(output.mid(0, lines.size()), lines);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()).trimmed(), error);
}

namespace {
// A list of quran-meta's form: 0, the first verse of each of n divisions spread evenly, 6237.
QString metaList(const char *name, int n)
{
    QStringList items{u"0"_s};
    for (int i = 0; i < n; ++i)
        items << QString::number(1 + i * (6236 / n));
    items << u"6237"_s;
    return u"export const %1: AyahId[] = [\n  %2\n] as const\n"_s.arg(QLatin1String(name), items.join(u", "_s));
}
} // namespace

void TestQuranImport::metaLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: read
    const QString juz = metaList("JuzList", 30), hizb = metaList("HizbQuarterList", 240), page = metaList("PageList", 604);
    QTest::newRow("the three lists") << juz + hizb + page << QString();
    QTest::newRow("a list missing") << juz + page << u"HafsLists.ts: the list HizbQuarterList is missing"_s;
    QTest::newRow("too short") << metaList("JuzList", 29) + hizb + page
                               << u"HafsLists.ts: the list JuzList does not hold the 30 divisions of the 6236 verses"_s;
    QString falling = juz;
    falling.replace(u", 415,"_s, u", 100,"_s);
    QTest::newRow("not rising") << falling + hizb + page << u"HafsLists.ts: the list JuzList does not rise at its entry 3"_s;
    QString word = page;
    word.replace(u", 11,"_s, u", eleven,"_s);
    QTest::newRow("not a number") << juz + hizb + word
                                  << u"HafsLists.ts: the list PageList holds \"eleven\", not a verse number"_s;
}

void TestQuranImport::metaLists()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"HafsLists.ts"_s);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    QuranDivisionStarts starts;
    QString message;
    QCOMPARE(ReadQuranMeta(file, starts, message), error.isEmpty() ? 0 : -401);
    QCOMPARE(message, error);
    if (!error.isEmpty())
        return;
    QCOMPARE(starts.juz.size(), 30);
    QCOMPARE(starts.page.size(), 604);
    // Each verse in the division that began last before it; a text of other length is refused.
    QList<QuranTextRow> rows(6236);
    QCOMPARE(ApplyQuranDivisions(starts, rows, message), 0);
    QCOMPARE(rows[0].juz, 1);
    QCOMPARE(rows[206].juz, 1);
    QCOMPARE(rows[207].juz, 2); // verse 208 begins juz 2
    QCOMPARE(rows[6235].juz, 30);
    QCOMPARE(rows[6235].hizbQuarter, 240);
    QCOMPARE(rows[6235].page, 604);
    rows.removeLast();
    QCOMPARE(ApplyQuranDivisions(starts, rows, message), -401);
}

ZND_TEST_GUILESS_MAIN(TestQuranImport)
#include "tst_quranimport.moc"

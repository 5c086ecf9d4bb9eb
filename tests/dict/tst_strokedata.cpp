// Stroke data: what the reader takes from the package, what the table keeps, and the
// block of a word's page.
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "common/zndtest.h"
#include "strokedata.h"
#include "strokeblock.h"

using namespace Qt::StringLiterals;

namespace {
const QByteArray kTwoStrokes =
    R"({"strokes":["M 100 100 L 900 100 L 900 200 Z","M 450 0 Q 500 400 550 800 L 450 800 Z"],)"
    R"("medians":[[[100,150],[900,150]],[[500,0],[500,800]]],"radStrokes":[0]})";
} // namespace

class TestStrokeData : public QObject
{
    Q_OBJECT
private slots:
    void cleanJson_data();
    void cleanJson();
    void packageToTableAndBack();
    void pageBlock();
};

void TestStrokeData::cleanJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("kept");
    QTest::newRow("package data") << kTwoStrokes << true;
    QTest::newRow("not json") << QByteArray("<html>") << false;
    QTest::newRow("an array") << QByteArray("[1,2]") << false;
    QTest::newRow("no strokes") << QByteArray(R"({"strokes":[],"medians":[]})") << false;
    QTest::newRow("markup in a path") << QByteArray(R"({"strokes":["M 1 1\"/><script>x</script>"],"medians":[[[1,1]]]})")
                                      << false;
    QTest::newRow("medians short") << QByteArray(R"({"strokes":["M 1 1 Z","M 2 2 Z"],"medians":[[[1,1]]]})") << false;
    QTest::newRow("median point not a pair") << QByteArray(R"({"strokes":["M 1 1 Z"],"medians":[[[1,"a"]]]})") << false;
}

void TestStrokeData::cleanJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, kept);
    QString error;
    const QByteArray clean = CleanStrokeJson(json, &error);
    QCOMPARE(!clean.isEmpty(), kept);
    QCOMPARE(error.isEmpty(), kept);
    if (kept) // only what the page draws
        QVERIFY(!clean.contains("radStrokes") && clean.contains("medians"));
}

void TestStrokeData::packageToTableAndBack()
{
    QTemporaryDir dir;
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(u"书.json"_s, kTwoStrokes);
    put(u"𠀀.json"_s, kTwoStrokes); // beyond the basic plane: a surrogate pair
    put(u"坏.json"_s, "{broken");
    put(u"package.json"_s, R"({"name":"hanzi-writer-data"})");
    QHash<QString, QByteArray> rows;
    int skipped = -1;
    QString error;
    QCOMPARE(ReadStrokePackage(dir.path(), rows, &skipped, &error), 0);
    QCOMPARE(QSet<QString>(rows.keyBegin(), rows.keyEnd()), QSet<QString>({u"书"_s, u"𠀀"_s}));
    QCOMPARE(skipped, 1);

    QTemporaryDir empty;
    QCOMPARE(ReadStrokePackage(empty.path(), rows, &skipped, &error), -401);
    QVERIFY(error.contains(empty.path()));

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"strokes"_s);
    db.setDatabaseName(dir.filePath(u"znddict.znd"_s));
    QVERIFY(db.open());
    QCOMPARE(StrokeDataOf(u"书"_s, db), QByteArray()); // no table yet
    QCOMPARE(ReadStrokePackage(dir.path(), rows, &skipped, &error), 0);
    QCOMPARE(ReplaceStrokeData(db, rows), 0);
    QCOMPARE(StrokeDataOf(u"书"_s, db), CleanStrokeJson(kTwoStrokes));
    QCOMPARE(StrokeDataOf(u"学"_s, db), QByteArray());
    // A second import replaces the rows.
    QCOMPARE(ReplaceStrokeData(db, {{u"学"_s, CleanStrokeJson(kTwoStrokes)}}), 0);
    QCOMPARE(StrokeDataOf(u"书"_s, db), QByteArray());
    QVERIFY(!StrokeDataOf(u"学"_s, db).isEmpty());
    db.close();
}

void TestStrokeData::pageBlock()
{
    const QByteArray data = CleanStrokeJson(kTwoStrokes);
    const auto dataOf = [&](const QString &ch) { return ch == u"书"_s || ch == u"本"_s ? data : QByteArray(); };
    const QString one = StrokeOrderBlock(u"书"_s, dataOf, u"Stroke order"_s, u"Click <here>"_s);
    QCOMPARE(one.count(u"class=\"strokes\""_s), 1);
    QVERIFY(one.contains(u"data-auto=\"1\""_s));
    QVERIFY(one.contains(u"title=\"Click &lt;here&gt;\""_s));
    // The data is an attribute's text: its quotes escaped, nothing of it read as markup.
    QVERIFY(one.contains(QString::fromUtf8(data).toHtmlEscaped()));
    QVERIFY(!one.contains(QString::fromUtf8(data)));

    const QString word = StrokeOrderBlock(u"书本"_s, dataOf, u"Stroke order"_s, QString());
    QCOMPARE(word.count(u"class=\"strokes\""_s), 2);
    QVERIFY(!word.contains(u"data-auto"_s)); // written on a click
    QCOMPARE(StrokeOrderBlock(u"书呆"_s, dataOf, {}, {}).count(u"class=\"strokes\""_s), 1); // 呆 has no data
    QCOMPARE(StrokeOrderBlock(u"呆"_s, dataOf, {}, {}), QString());
    QCOMPARE(StrokeOrderBlock(u"book"_s, dataOf, {}, {}), QString());
    QCOMPARE(StrokeOrderBlock(u"书a"_s, dataOf, {}, {}), QString());
    QCOMPARE(StrokeOrderBlock(u"书本书本书"_s, dataOf, {}, {}), QString()); // too long a word
}

ZND_TEST_GUILESS_MAIN(TestStrokeData)
#include "tst_strokedata.moc"

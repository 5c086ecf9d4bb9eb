#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "common/zndtest.h"
#include "quranfixture.h"
#include "realverses.h"
#include "quranindexsql.h"
#include "qurantext.h"

using namespace Qt::StringLiterals;

using Ref = QPair<int, int>;
Q_DECLARE_METATYPE(QList<Ref>)

namespace {
// The tab's path, FindVerses then GetVerses, gives what Search gives.
void compareWithFindVerses(CQuranIndexSql &index, const QString &typed, int result, const QVector<QuranVerse> &verses,
                           const QStringList &names)
{
    QString text = typed;
    QList<QuranVerseRef> refs;
    QCOMPARE(index.FindVerses(text, refs), result);
    QCOMPARE(refs.size(), verses.size() / 5);
    QVector<QuranVerse> read;
    QStringList readNames;
    QCOMPARE(index.GetVerses(refs, read, readNames), int(refs.size()));
    QCOMPARE(readNames, names);
    for (qsizetype i = 0; i < verses.size(); ++i) {
        QCOMPARE(read[i].chapter, verses[i].chapter);
        QCOMPARE(read[i].section, verses[i].section);
        QCOMPARE(read[i].text, verses[i].text);
        QCOMPARE(read[i].transliteration, verses[i].transliteration);
    }
}
} // namespace

class TestQuranIndex : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sectionCount_data();
    void sectionCount();
    void verseGivesFiveVersionsInOrder();
    void missingVerseAppendsNothing();
    void threeNamesLeaveTwoEmpty();
    void search_data();
    void search();
    void searchGroupsFiveRecordsPerVerse();
    void marksOnlySearchRunsNoQuery();
    void openKeepsAnOpenRegistration();
    void unavailableDatabase();
    void twoTiersOnRealVerses_data();
    void twoTiersOnRealVerses();
    void olderFileSearchesBothTiers();
    void transliterationAndChapterNames();

private:
    QString realFolder();
    QTemporaryDir m_dir;
    QTemporaryDir m_realDir;
    bool m_realWritten = false;
    std::unique_ptr<CQuranIndexSql> m_index;
};

void TestQuranIndex::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QuranFixture::writeDatabase(m_dir.path(), QuranFixture::smallText(), QuranPackageVersionNames()));
    m_index = std::make_unique<CQuranIndexSql>(m_dir.path());
}

void TestQuranIndex::init()
{
    QCOMPARE(m_index->Open(), 0);
}

void TestQuranIndex::sectionCount_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("count");
    QTest::newRow("chapter 1") << 1 << 3;
    QTest::newRow("chapter 2") << 2 << 4;
    QTest::newRow("chapter without rows") << 3 << 0;
}

void TestQuranIndex::sectionCount()
{
    QFETCH(int, chapter);
    QFETCH(int, count);
    QCOMPARE(m_index->GetSectionCount(quint16(chapter)), count);
}

void TestQuranIndex::verseGivesFiveVersionsInOrder()
{
    QVector<QuranVerse> verses;
    QStringList names;
    QCOMPARE(m_index->GetVerse(2, 2, verses, names), 0);
    QCOMPARE(names, QuranPackageVersionNames());
    QCOMPARE(verses.size(), 5);
    for (const QuranVerse &v : verses) {
        QCOMPARE(v.chapter, 2);
        QCOMPARE(v.section, 2);
    }
    const QuranTextRow expected = QuranFixture::smallText().at(4);
    QCOMPARE(verses[0].text, expected.ar); // the Arabic keeps every mark
    QCOMPARE(verses[1].text, expected.cnMj);
    QCOMPARE(verses[2].text, QString());
    QCOMPARE(verses[3].text, QString());
    QCOMPARE(verses[4].text, expected.en);
}

void TestQuranIndex::missingVerseAppendsNothing()
{
    QVector<QuranVerse> verses;
    QStringList names;
    QCOMPARE(m_index->GetVerse(2, 5, verses, names), -401);
    QCOMPARE(m_index->GetVerse(9, 1, verses, names), -401);
    QVERIFY(verses.isEmpty());
    QVERIFY(names.isEmpty());
}

void TestQuranIndex::threeNamesLeaveTwoEmpty()
{
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("delete from quran_names")));
    for (const char *name : {"Arabic", "Chinese", "English"})
        QVERIFY(q.exec(QStringLiteral("insert into quran_names (name) values ('%1')").arg(QLatin1String(name))));

    QStringList names;
    QCOMPARE(m_index->GetVersionNames(names), 5);
    QCOMPARE(names, QStringList({u"Arabic"_s, u"Chinese"_s, u"English"_s, u""_s, u""_s}));
    QVector<QuranVerse> verses;
    names.clear();
    QCOMPARE(m_index->GetVerse(1, 1, verses, names), 0);
    QCOMPARE(verses.size(), 5);
    QCOMPARE(names.size(), 5);
    QVERIFY(db.rollback());
}

void TestQuranIndex::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<Ref>>("found");
    const QList<Ref> kitab{{1, 2}, {1, 3}, {2, 1}};
    QTest::newRow("Arabic without marks") << QStringLiteral("كتاب") << 3 << kitab;
    QTest::newRow("Arabic with vowel marks") << QStringLiteral("كِتَابٌ") << 3 << kitab;
    QTest::newRow("Uthmani form as in the text") << QStringLiteral("ٱلۡكِتَٰبَ") << 2 << QList<Ref>{{1, 2}, {1, 3}};
    QTest::newRow("hamza alef folded") << QStringLiteral("أحد") << 1 << QList<Ref>{{2, 2}};
    // لِلَّهِ of 2:3 only by its skeleton, after the verses with الله as typed.
    QTest::newRow("alef wasla word") << QStringLiteral("الله") << 3 << QList<Ref>{{1, 1}, {2, 2}, {2, 3}};
    QTest::newRow("Chinese") << QStringLiteral("安拉") << 3 << QList<Ref>{{1, 1}, {2, 2}, {2, 3}};
    QTest::newRow("Chinese only through the first translation") << QStringLiteral("独一") << 1 << QList<Ref>{{2, 2}};
    QTest::newRow("English") << QStringLiteral("Allah") << 3 << QList<Ref>{{1, 1}, {2, 2}, {2, 3}};
    QTest::newRow("English capitalised") << QStringLiteral("Book") << 2 << QList<Ref>{{1, 2}, {2, 1}};
    QTest::newRow("English lower case") << QStringLiteral("book") << 2 << QList<Ref>{{1, 2}, {2, 1}};
    QTest::newRow("English in capitals") << QStringLiteral("MOSES") << 1 << QList<Ref>{{1, 3}};
    QTest::newRow("English case ignored around other characters") << QStringLiteral("[all] PRAISE") << 1 << QList<Ref>{{2, 3}};
    QTest::newRow("English with outer blanks") << QStringLiteral("  Moses ") << 1 << QList<Ref>{{1, 3}};
    QTest::newRow("no match") << QStringLiteral("زيتون") << -401 << QList<Ref>{};
    QTest::newRow("match across two stored characters") << QuranFixture::straddledChar() << -401 << QList<Ref>{};
}

void TestQuranIndex::search()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QList<Ref>, found);
    if (text == QuranFixture::straddledChar()) // LIKE alone would take it
        QVERIFY(encodeQuranText(QuranFixture::straddlingPair()).contains(encodeQuranText(text)));
    QVector<QuranVerse> verses;
    QStringList names;
    const QString typed = text;
    QCOMPARE(m_index->Search(text, verses, names), result);
    QList<Ref> refs;
    for (qsizetype i = 0; i < verses.size(); i += 5)
        refs.append({verses[i].chapter, verses[i].section});
    QCOMPARE(refs, found);
    QCOMPARE(names.size(), verses.size());
    compareWithFindVerses(*m_index, typed, result, verses, names);
}

void TestQuranIndex::searchGroupsFiveRecordsPerVerse()
{
    QString text = QStringLiteral("كتاب");
    QVector<QuranVerse> verses;
    QStringList names;
    QCOMPARE(m_index->Search(text, verses, names), 3);
    QCOMPARE(verses.size(), 15);
    QCOMPARE(names.size(), 15);
    const QStringList versionNames = QuranPackageVersionNames();
    for (int i = 0; i < 15; ++i) {
        QCOMPARE(names[i], versionNames[i % 5]);
        QCOMPARE(verses[i].section, verses[i - i % 5].section);
    }
    QCOMPARE(verses[5].text, QuranFixture::smallText().at(2).ar);
    QCOMPARE(verses[14].text, QuranFixture::smallText().at(3).en);
}

void TestQuranIndex::marksOnlySearchRunsNoQuery()
{
    QString text = QStringLiteral("  َ ً ۖ ـ  ");
    QVector<QuranVerse> verses;
    QStringList names;
    QSqlDatabase::database().close(); // a query would now fail with -1
    QCOMPARE(m_index->Search(text, verses, names), 0);
    QVERIFY(text.isEmpty());
    QVERIFY(verses.isEmpty());
}

void TestQuranIndex::openKeepsAnOpenRegistration()
{
    QSqlDatabase held = QSqlDatabase::database();
    CQuranIndexSql second(m_dir.path() + QLatin1Char('/'));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("duplicate connection|still in use")));
    QCOMPARE(second.Open(), 0);
    QSqlQuery q(held);
    QVERIFY(q.exec(QStringLiteral("select count(*) from quran")) && q.next());
    QCOMPARE(q.value(0).toInt(), 7);
}

void TestQuranIndex::unavailableDatabase()
{
    CQuranIndexSql missing(m_dir.path() + QStringLiteral("/no/such/folder"));
    QCOMPARE(missing.Open(), -401);
    QVector<QuranVerse> verses;
    QStringList names;
    QString text = QStringLiteral("كتاب");
    QCOMPARE(missing.GetSectionCount(1), -401);
    QCOMPARE(missing.GetVerse(1, 1, verses, names), -1);
    QCOMPARE(missing.Search(text, verses, names), -1);
    QVERIFY(verses.isEmpty() && names.isEmpty());

    // A database without the Quran tables behaves the same.
    QTemporaryDir empty;
    CQuranIndexSql bare(empty.path());
    QCOMPARE(bare.Open(), 0);
    QCOMPARE(bare.GetSectionCount(1), -401);
    QCOMPARE(bare.GetVerse(1, 1, verses, names), -1);
}

QString TestQuranIndex::realFolder()
{
    if (!m_realWritten) {
        m_realWritten = QuranFixture::writeDatabase(m_realDir.path(), RealVerses::rows() << RealVerses::modernLine(),
                                                    QuranPackageVersionNames(),
                                                    {{1, QStringLiteral("الفاتحة"), QStringLiteral("Al-Fatihah")},
                                                     {2, QStringLiteral("البقرة"), QStringLiteral("Al-Baqarah")}});
    }
    return m_realWritten ? m_realDir.path() : QString();
}

void TestQuranIndex::twoTiersOnRealVerses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Ref>>("found");
    QTest::newRow("الرحمن") << QStringLiteral("الرحمن") << QList<Ref>{{1, 1}, {1, 3}, {20, 5}};
    QTest::newRow("الرحمن الرحيم") << QStringLiteral("الرحمن الرحيم") << QList<Ref>{{1, 1}, {1, 3}};
    QTest::newRow("بسم الله الرحمن الرحيم") << QStringLiteral("بسم الله الرحمن الرحيم") << QList<Ref>{{1, 1}};
    QTest::newRow("ٱلرَّحۡمَٰنِ as stored, first tier")
        << QStringLiteral("ٱلرَّحۡمَٰنِ") << QList<Ref>{{1, 1}, {1, 3}, {20, 5}};
    QTest::newRow("هذا") << QStringLiteral("هذا") << QList<Ref>{{2, 25}};
    QTest::newRow("ذلك") << QStringLiteral("ذلك") << QList<Ref>{{2, 2}};
    QTest::newRow("الحياة") << QStringLiteral("الحياة") << QList<Ref>{{2, 86}};
    QTest::newRow("يا أيها") << QStringLiteral("يا أيها") << QList<Ref>{{2, 21}};
    QTest::newRow("يَا أَيُّهَا vowelled") << QStringLiteral("يَا أَيُّهَا") << QList<Ref>{{2, 21}};
    // The modern line has it as typed and comes first, though it stands last in the text.
    QTest::newRow("الصلاة: the waw seat") << QStringLiteral("الصلاة") << QList<Ref>{{2, 3}, {114, 7}};
    QTest::newRow("آمنوا: first tier, then second") << QStringLiteral("آمنوا") << QList<Ref>{{114, 7}, {2, 25}};
    QTest::newRow("آمَنُوا vowelled, same order") << QStringLiteral("آمَنُوا") << QList<Ref>{{114, 7}, {2, 25}};
    QTest::newRow("الله: Quran order in each tier")
        << QStringLiteral("الله") << QList<Ref>{{1, 1}, {112, 1}};
    QTest::newRow("a word that is nowhere") << QStringLiteral("زيتونة") << QList<Ref>{};
}

void TestQuranIndex::twoTiersOnRealVerses()
{
    QFETCH(QString, text);
    QFETCH(QList<Ref>, found);
    CQuranIndexSql real(realFolder());
    QCOMPARE(real.Open(), 0);
    QVector<QuranVerse> verses;
    QStringList names;
    const QString typed = text;
    const int result = real.Search(text, verses, names);
    QCOMPARE(result, found.isEmpty() ? -401 : int(found.size()));
    QList<Ref> refs;
    for (qsizetype i = 0; i < verses.size(); i += 5)
        refs.append({verses[i].chapter, verses[i].section});
    QCOMPARE(refs, found);
    compareWithFindVerses(real, typed, result, verses, names);
}

void TestQuranIndex::olderFileSearchesBothTiers()
{
    QTemporaryDir dir;
    QVERIFY(QuranFixture::writeDatabase(dir.path(), RealVerses::rows(), QuranPackageVersionNames()));
    CQuranIndexSql older(dir.path());
    QCOMPARE(older.Open(), 0);
    QSqlQuery q(QSqlDatabase::database());
    for (const char *column : {"content_arskel", "content_translit"})
        QVERIFY2(q.exec(QStringLiteral("alter table quran drop column %1").arg(QLatin1String(column))),
                 qPrintable(q.lastError().text()));

    QVector<QuranVerse> verses;
    QStringList names;
    // The skeleton comes from the search form: a file without its column finds both tiers.
    QString text = QStringLiteral("آمنوا");
    QCOMPARE(older.Search(text, verses, names), 1);
    verses.clear();
    names.clear();
    text = QStringLiteral("ٱلرَّحۡمَٰنِ");
    QCOMPARE(older.Search(text, verses, names), 3);
    QCOMPARE(verses[0].transliteration, QString());
    verses.clear();
    names.clear();
    QCOMPARE(older.GetVerse(1, 1, verses, names), 0);
    QCOMPARE(verses[0].text, RealVerses::rows().at(0).ar);
    QList<QuranChapterName> chapters;
    QCOMPARE(older.GetChapterNames(chapters), -401);
}

void TestQuranIndex::transliterationAndChapterNames()
{
    CQuranIndexSql real(realFolder());
    QCOMPARE(real.Open(), 0);
    QVector<QuranVerse> verses;
    QStringList names;
    QCOMPARE(real.GetVerse(2, 21, verses, names), 0);
    QCOMPARE(verses[0].transliteration, RealVerses::rows().at(4).translit);
    for (int k = 1; k < 5; ++k)
        QCOMPARE(verses[k].transliteration, QString()); // only the Arabic record carries it
    QString text = QStringLiteral("mankind");
    verses.clear();
    QCOMPARE(real.Search(text, verses, names), 1);
    QVERIFY(verses[0].transliteration.startsWith(QStringLiteral("Ya ayyuha")));

    QList<QuranChapterName> chapters;
    QCOMPARE(real.GetChapterNames(chapters), 2);
    QCOMPARE(chapters[1].chapter, 2);
    QCOMPARE(chapters[1].name, QStringLiteral("البقرة"));
    QCOMPARE(chapters[1].transliterated, QStringLiteral("Al-Baqarah"));
}

ZND_TEST_GUILESS_MAIN(TestQuranIndex)
#include "tst_quranindex.moc"

#include "common/zndtest.h"
#include "dict/scrambler.h"
#include "quran/quranhtml.h"
#include "quran/qurantext.h"

class TestQuranText : public QObject
{
    Q_OBJECT
private slots:
    void searchForm_data();
    void searchForm();
    void storedFormRoundTrips();
    void displayMapsOpenTanween();
    void renderAlternatesAndFollowsNames();
    void renderHeadingsOnlyWhenAsked();
    void renderLeavesOutEmptyVersions();
    void renderEscapesText();
};

void TestQuranText::searchForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Uthmani word") << QStringLiteral("ٱلۡكِتَٰبُ") << QStringLiteral("الكتاب");
    QTest::newRow("vowelled word") << QStringLiteral("كِتَابٌ") << QStringLiteral("كتاب");
    QTest::newRow("open tanween and small marks")
        << QStringLiteral("هُدٗى لِّلۡمُتَّقِينَ عَظِيمٞۖ ظُلُمَٰتٖ") << QStringLiteral("هدى للمتقين عظيم ظلمات");
    QTest::newRow("hamza and madda alefs") << QStringLiteral("أَإِذَا ءَامَنُوٓاْ آمن") << QStringLiteral("ااذا ءامنوا امن");
    QTest::newRow("tatweel and hamza above") << QStringLiteral("يَـُٔودُهُۥ") << QStringLiteral("يوده");
    QTest::newRow("pause sign between words") << QStringLiteral("فِيهِۛ هُدٗى ۚ قَالَ") << QStringLiteral("فيه هدى قال");
    QTest::newRow("rub el hizb and sajdah") << QStringLiteral("۞إِنَّ يَسۡجُدُونَ۩") << QStringLiteral("ان يسجدون");
    QTest::newRow("blank runs collapsed") << QStringLiteral("\t كتاب \u2009  الله ") << QStringLiteral("كتاب الله");
    QTest::newRow("English keeps its case") << QStringLiteral(" The  Book ") << QStringLiteral("The Book");
    QTest::newRow("Chinese unchanged") << QStringLiteral("安拉　之名") << QStringLiteral("安拉 之名");
    QTest::newRow("marks only") << QStringLiteral(" ً ْ ۖ ـ ") << QString();
}

void TestQuranText::searchForm()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(quranSearchForm(text), expected);
    QCOMPARE(quranSearchForm(expected), expected); // folding twice changes nothing
}

void TestQuranText::storedFormRoundTrips()
{
    const QString text = QStringLiteral("ٱللَّهُ 安拉 Allah");
    const QString stored = encodeQuranText(text);
    QCOMPARE(stored.size(), text.size() * 4);
    QVERIFY(!stored.contains(QLatin1Char('%')) && !stored.contains(QLatin1Char('_'))); // safe inside LIKE
    QCOMPARE(decodeQuranText(stored), text);
    QCOMPARE(decodeQuranText(QString()), QString());
    QCOMPARE(decodeQuranText(stored.toUtf8()), text);
    // Damaged stored text decodes as the scrambler's own reader does, from its text and
    // from its UTF-8 bytes alike (a character beyond ASCII counts as one, not as bytes).
    for (const QString &damaged : {stored.left(7), stored + QStringLiteral(" 1"), QStringLiteral("  zz12 3"),
                                   QStringLiteral("ABCD0000    "), QStringLiteral("12\u00e94") + stored,
                                   stored + QStringLiteral("7\u0627")}) {
        QString expected;
        unscrambleText(damaged, Quran::kQuranKey, expected, ScrambleKind::Shift);
        QCOMPARE(decodeQuranText(damaged), expected);
        QCOMPARE(decodeQuranText(damaged.toUtf8()), expected);
    }
}

void TestQuranText::displayMapsOpenTanween()
{
    QCOMPARE(quranDisplayText(QStringLiteral("هُدٗى عَظِيمٞ شَيۡءٖ")), QStringLiteral("هُد\u08F0ى عَظِيم\u08F1 شَيۡء\u08F2"));
    const QString plain = QStringLiteral("كِتَٰبٌ 安拉 Allah");
    QCOMPARE(quranDisplayText(plain), plain);
}

namespace {
QVector<QuranVerse> oneVerse(int c, int s)
{
    QVector<QuranVerse> v;
    for (const char *t : {"ar", "mj", "tdz", "mzg", "en"})
        v.append(QuranVerse{c, s, QString::fromLatin1(t)});
    return v;
}
const QStringList kNames{QStringLiteral("القرآن الكريم"), QStringLiteral("马坚译本"), QStringLiteral("仝道章译本"),
                         QStringLiteral("马仲刚译本"), QStringLiteral("Saheeh International")};
} // namespace

void TestQuranText::renderAlternatesAndFollowsNames()
{
    const QString html = RenderQuranVerses(oneVerse(2, 255), kNames, false);
    QCOMPARE(html,
             QStringLiteral("<table width=100% dir='rtl'><tr><td class=font1><div class=quran_name>القرآن الكريم</div> <div class=quran1 >ar</div></td></tr></table>"
                            "<table width=100% dir='ltr'><tr><td class=font2><div class=quran_name>马坚译本</div> <div class=quran2 >mj</div></td></tr></table>"
                            "<table width=100% dir='ltr'><tr><td class=font1><div class=quran_name>仝道章译本</div> <div class=quran1 >tdz</div></td></tr></table>"
                            "<table width=100% dir='ltr'><tr><td class=font2><div class=quran_name>马仲刚译本</div> <div class=quran2 >mzg</div></td></tr></table>"
                            "<table width=100% dir='ltr'><tr><td class=font1><div class=quran_name>Saheeh International</div> <div class=quran1 >en</div></td></tr></table>"));
    QCOMPARE(RenderQuranVerses({}, {}, true), QString());
}

void TestQuranText::renderHeadingsOnlyWhenAsked()
{
    const QString heading = QStringLiteral("<div class=section>%1</div>");
    QVERIFY(!RenderQuranVerses(oneVerse(2, 255), kNames, false).contains(QStringLiteral("class=section")));

    QVector<QuranVerse> found = oneVerse(2, 5) + oneVerse(2, 7) + oneVerse(3, 7);
    const QStringList names = kNames + kNames + kNames;
    const QString html = RenderQuranVerses(found, names, true);
    QCOMPARE(html.count(QStringLiteral("<div class=section>")), 3);
    const qsizetype h1 = html.indexOf(heading.arg(QStringLiteral("2.5")));
    const qsizetype h2 = html.indexOf(heading.arg(QStringLiteral("2.7")));
    const qsizetype h3 = html.indexOf(heading.arg(QStringLiteral("3.7")));
    QVERIFY(html.startsWith(QStringLiteral("<table width=100%><tr><td class=section>")));
    QVERIFY(h1 < h2 && h2 < h3);
    QCOMPARE(html.mid(h1, h2 - h1).count(QStringLiteral("class=quran_name")), 5);
    // The row style runs on through the whole list: the second verse starts with font2.
    QVERIFY(html.mid(h2).startsWith(heading.arg(QStringLiteral("2.7")) + QStringLiteral("</td></tr></table><table width=100% dir='rtl'><tr><td class=font2>")));
}

void TestQuranText::renderLeavesOutEmptyVersions()
{
    QVector<QuranVerse> verse = oneVerse(1, 1);
    verse[2].text.clear();
    verse[3].text.clear();
    const QString html = RenderQuranVerses(verse, kNames, false);
    QCOMPARE(html.count(QStringLiteral("<table")), 3);
    QVERIFY(!html.contains(QStringLiteral("仝道章译本")));
    QVERIFY(html.contains(QStringLiteral("class=font1><div class=quran_name>Saheeh International")));
}

void TestQuranText::renderEscapesText()
{
    QVector<QuranVerse> verse = oneVerse(1, 1);
    verse[4].text = QStringLiteral("<script>alert(1)</script> & [due]");
    verse[0].text = QStringLiteral("هُدٗى");
    const QString html = RenderQuranVerses(verse, kNames, false);
    QVERIFY(!html.contains(QStringLiteral("<script>")));
    QVERIFY(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; [due]")));
    QVERIFY(html.contains(QStringLiteral("هُد\u08F0ى")));
}

ZND_TEST_GUILESS_MAIN(TestQuranText)
#include "tst_qurantext.moc"

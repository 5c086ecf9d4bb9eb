#include "common/zndtest.h"
#include "scrambler.h"
#include "quranhtml.h"
#include "qurantext.h"
#include "realverses.h"

using namespace Qt::StringLiterals;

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
    void renderMarksTranslations_data();
    void renderMarksTranslations();
    void renderLeavesOutEmptyVersions();
    void renderEscapesText();
    void skeleton_data();
    void skeleton();
    void matchTierOnRealVerses_data();
    void matchTierOnRealVerses();
    void matchedWords_data();
    void matchedWords();
    void renderMarksMatchesAndTransliteration();
    void copyLinkAndText();
    void lookupWord_data();
    void lookupWord();
};

namespace {
QString realArabic(int chapter, int section)
{
    for (const QuranTextRow &r : RealVerses::rows()) {
        if (r.chapter == chapter && r.section == section)
            return r.ar;
    }
    return QString();
}
} // namespace

void TestQuranText::searchForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Uthmani word, superscript alef kept") << QStringLiteral("ٱلۡكِتَٰبُ") << QStringLiteral("الكت\u0670ب");
    QTest::newRow("signs of letters") << QStringLiteral("إِبۡرَٰهِـۧمَ بِهِۦ لَهُۥ يُحۡيِۦ دَاوُۥدَ ٱلصَّلَوٰةَ عَلَىٰ")
                                      << QStringLiteral("ابر\u0670هيم به له يحيي داو\u06E5د الصل\u06E5\u0670ة على");
    QTest::newRow("vowelled word") << QStringLiteral("كِتَابٌ") << QStringLiteral("كتاب");
    QTest::newRow("open tanween and small marks")
        << QStringLiteral("هُدٗى لِّلۡمُتَّقِينَ عَظِيمٞۖ ظُلُمَٰتٖ") << QStringLiteral("هدى للمتقين عظيم ظلم\u0670ت");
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
        v.append(QuranVerse{c, s, QString::fromLatin1(t), QString()});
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
    QVERIFY(!RenderQuranVerses(oneVerse(2, 255), kNames, false).contains(QStringLiteral("class=section")));

    QVector<QuranVerse> found = oneVerse(2, 5) + oneVerse(2, 7) + oneVerse(3, 7);
    const QStringList names = kNames + kNames + kNames;
    QuranPageOptions options;
    options.withHeadings = true;
    options.chapterNames = QStringList{QStringLiteral("Al-Fatihah"), QStringLiteral("Al-Baqarah")};
    options.currentChapter = 2;
    options.currentSection = 7;
    options.title = QStringLiteral("Al-Baqarah · البقرة");
    const QString html = RenderQuranVerses(found, names, options);
    QCOMPARE(html.count(QStringLiteral("<div class=section dir='auto'>")), 3);
    QVERIFY(html.startsWith(QStringLiteral("<div class=chapter>Al-Baqarah · البقرة</div><div class='verse' id='v-2-5'>")));
    // One form, C:S, after the chapter's name when there is one.
    const qsizetype h1 = html.indexOf(QStringLiteral(">Al-Baqarah 2:5</div>"));
    const qsizetype h2 = html.indexOf(QStringLiteral("<div class='verse current' id='v-2-7'><table width=100%><tr><td class=section>"
                                                     "<div class=section dir='auto'>Al-Baqarah 2:7</div>"));
    const qsizetype h3 = html.indexOf(QStringLiteral("<div class='verse' id='v-3-7'><table width=100%><tr><td class=section>"
                                                     "<div class=section dir='auto'>3:7</div>"));
    QVERIFY(h1 > 0 && h1 < h2 && h2 < h3);
    QCOMPARE(html.count(QStringLiteral("current")), 1);
    QCOMPARE(html.mid(h1, h2 - h1).count(QStringLiteral("class=quran_name")), 5);
    QVERIFY(html.mid(h2, h3 - h2).endsWith(QStringLiteral("</table></div>"))); // each verse's blocks closed
    // The row style runs on through the whole list: the second verse starts with font2.
    QVERIFY(html.mid(h2).contains(QStringLiteral("2:7</div></td></tr></table><table width=100% dir='rtl'><tr><td class=font2>")));
}

void TestQuranText::renderMarksTranslations_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("English, case ignored, every occurrence")
        << QStringLiteral("lord") << QStringLiteral("Lord of the worlds, my lord <Lord>")
        << QStringLiteral("<span class=match>Lord</span> of the worlds, my <span class=match>lord</span> "
                          "&lt;<span class=match>Lord</span>&gt;");
    QTest::newRow("Chinese") << QStringLiteral("经典") << QStringLiteral("这部经典，经典")
                             << QStringLiteral("这部<span class=match>经典</span>，<span class=match>经典</span>");
    QTest::newRow("Arabic search leaves translations alone") << QStringLiteral("الله") << QStringLiteral("Allah")
                                                             << QStringLiteral("Allah");
    QTest::newRow("nothing found") << QStringLiteral("book") << QStringLiteral("a & b") << QStringLiteral("a &amp; b");
}

void TestQuranText::renderMarksTranslations()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, html);
    QVector<QuranVerse> verse = oneVerse(1, 2);
    verse[4].text = text;
    QuranPageOptions options;
    options.highlight = typed;
    QVERIFY2(RenderQuranVerses(verse, kNames, options).contains(QStringLiteral("<div class=quran1 >") + html + QStringLiteral("</div>")),
             qPrintable(RenderQuranVerses(verse, kNames, options)));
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

void TestQuranText::skeleton_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lone hamza and alef as one alef") << QStringLiteral("ءَادَمَ") << QStringLiteral("ادم");
    QTest::newRow("modern spelling of the same") << QStringLiteral("آدم") << QStringLiteral("ادم");
    QTest::newRow("hamza seats") << QStringLiteral("يُؤۡمِنُونَ أُوْلَـٰٓئِكَ") << QStringLiteral("يومنون اول\u0670يك");
    QTest::newRow("alef maksura and teh marbuta") << QStringLiteral("مُوسَى رَحۡمَةٗ") << QStringLiteral("موسي رحمه");
    QTest::newRow("words stay apart") << QStringLiteral("يا أيها") << QStringLiteral("يا ايها");
    QTest::newRow("English as it stands") << QStringLiteral("The Book") << QStringLiteral("The Book");
    QTest::newRow("marks only") << QStringLiteral(" ً ۖ ") << QString();
}

void TestQuranText::skeleton()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(quranSkeleton(text), expected);
}

void TestQuranText::matchTierOnRealVerses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("tier");
    QTest::newRow("الرحمن: superscript alef unwritten") << QStringLiteral("الرحمن") << 1 << 1 << 1;
    QTest::newRow("الرحمان: superscript alef written") << QStringLiteral("الرحمان") << 1 << 1 << 1;
    QTest::newRow("الرَّحْمَنِ vowelled") << QStringLiteral("الرَّحْمَنِ") << 1 << 1 << 1;
    QTest::newRow("الرحمن الرحيم in 1:3") << QStringLiteral("الرحمن الرحيم") << 1 << 3 << 1;
    QTest::newRow("basmala") << QStringLiteral("بسم الله الرحمن الرحيم") << 1 << 1 << 1;
    QTest::newRow("Uthmani الرحمن as stored") << QStringLiteral("ٱلرَّحۡمَٰنِ") << 1 << 1 << 1;
    QTest::newRow("هذا") << QStringLiteral("هذا") << 2 << 25 << 1;
    QTest::newRow("ذلك الكتاب") << QStringLiteral("ذلك الكتاب") << 2 << 2 << 1;
    QTest::newRow("كتاب after the article") << QStringLiteral("كتاب") << 2 << 2 << 1;
    QTest::newRow("الصلاة: the waw seat") << QStringLiteral("الصلاة") << 2 << 3 << 1;
    QTest::newRow("الصلوة: the waw seat written") << QStringLiteral("الصلوة") << 2 << 3 << 1;
    QTest::newRow("يقيمون الصلاة") << QStringLiteral("يقيمون الصلاة") << 2 << 3 << 1;
    QTest::newRow("الحياة الدنيا") << QStringLiteral("الحياة الدنيا") << 2 << 86 << 1;
    QTest::newRow("يا أيها الناس: one Uthmani word") << QStringLiteral("يا أيها الناس") << 2 << 21 << 1;
    QTest::newRow("أيها after the vocative") << QStringLiteral("أيها") << 2 << 21 << 1;
    QTest::newRow("ربكم begins with رب") << QStringLiteral("رب") << 2 << 21 << 1;
    QTest::newRow("آمنوا by the skeleton") << QStringLiteral("آمنوا") << 2 << 25 << 2;
    QTest::newRow("يومنون by the skeleton") << QStringLiteral("يومنون") << 2 << 3 << 2;
    QTest::newRow("السماوات") << QStringLiteral("السماوات") << 2 << 164 << 1;
    QTest::newRow("تاب inside a word: no") << QStringLiteral("تاب") << 2 << 2 << 0;
    QTest::newRow("across a space: no") << QStringLiteral("هالرحمن") << 1 << 1 << 0;
    QTest::newRow("words in another order: no") << QStringLiteral("الرحيم الرحمن") << 1 << 1 << 0;
    QTest::newRow("a typed word ends at the blank: no") << QStringLiteral("الرح الرحيم") << 1 << 1 << 0;
    QTest::newRow("الرحمن not in 112:1") << QStringLiteral("الرحمن") << 112 << 1 << 0;
    QTest::newRow("الصلاة not in 2:2") << QStringLiteral("الصلاة") << 2 << 2 << 0;
    QTest::newRow("marks only") << QStringLiteral("ً ْ") << 1 << 1 << 0;
}

void TestQuranText::matchTierOnRealVerses()
{
    QFETCH(QString, typed);
    QFETCH(int, chapter);
    QFETCH(int, section);
    QFETCH(int, tier);
    const QString verse = realArabic(chapter, section);
    QVERIFY(!verse.isEmpty());
    QCOMPARE(quranMatchTier(verse, typed), tier);
}

void TestQuranText::matchedWords_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("two words") << 1 << 1 << QStringLiteral("الرحمن الرحيم")
                                                 << QStringList{QStringLiteral("ٱلرَّحۡمَٰنِ"), QStringLiteral("ٱلرَّحِيمِ")};
    QTest::newRow("two typed words, one Uthmani word") << 2 << 21 << QStringLiteral("يا أيها")
                                                       << QStringList{QStringLiteral("يَـٰٓأَيُّهَا")};
    QTest::newRow("part of a word marks the word") << 2 << 3 << QStringLiteral("صلاة")
                                                   << QStringList{QStringLiteral("ٱلصَّلَوٰةَ")};
    QTest::newRow("a word from its prefix") << 2 << 25 << QStringLiteral("الذي")
                                            << QStringList{QStringLiteral("ٱلَّذِينَ"), QStringLiteral("ٱلَّذِي")};
    QTest::newRow("by the skeleton") << 2 << 25 << QStringLiteral("آمنوا") << QStringList{QStringLiteral("ءَامَنُواْ")};
    QTest::newRow("every occurrence") << 2 << 25 << QStringLiteral("فيها")
                                      << QStringList{QStringLiteral("فِيهَآ"), QStringLiteral("فِيهَا")};
    QTest::newRow("nothing") << 112 << 1 << QStringLiteral("الصلاة") << QStringList{};
}

void TestQuranText::matchedWords()
{
    QFETCH(int, chapter);
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(QStringList, words);
    const QString verse = realArabic(chapter, section);
    QStringList found;
    for (const QuranWordSpan &w : quranMatchedWords(verse, typed))
        found.append(verse.mid(w.start, w.length));
    QCOMPARE(found, words);
}

void TestQuranText::renderMarksMatchesAndTransliteration()
{
    QVector<QuranVerse> verse = oneVerse(2, 21);
    verse[0].text = realArabic(2, 21);
    verse[0].transliteration = QStringLiteral("Ya ayyuha <alnnasu>");
    QuranPageOptions options;
    options.withHeadings = true;
    options.highlight = QStringLiteral("يا أيها");
    options.found = 1;
    QString html = RenderQuranVerses(verse, kNames, options);
    QVERIFY2(html.startsWith(QStringLiteral("<table width=100%><tr><td class=found>1 verse(s) found</td>")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<div class=quran1 ><span class=match>")
                          + quranDisplayText(QStringLiteral("يَـٰٓأَيُّهَا")) + QStringLiteral("</span> ")));
    QCOMPARE(html.count(QStringLiteral("class=match")), 1);
    QVERIFY(!html.contains(QStringLiteral("class=translit")));
    QVERIFY(!html.contains(QStringLiteral("ayyuha")));

    options.transliteration = true;
    html = RenderQuranVerses(verse, kNames, options);
    // Under the Arabic text, in the Arabic block, left to right and escaped.
    QVERIFY(html.contains(QStringLiteral("</div><div class=translit dir='ltr'>Ya ayyuha &lt;alnnasu&gt;</div></td></tr></table>"
                                         "<table width=100% dir='ltr'><tr><td class=font2><div class=quran_name>马坚译本")));
    // Without a search, no mark and no count.
    html = RenderQuranVerses(verse, kNames, false);
    QVERIFY(!html.contains(QStringLiteral("class=match")) && !html.contains(QStringLiteral("class=found")));
}

void TestQuranText::copyLinkAndText()
{
    QuranPageOptions options;
    options.copyLinks = true;
    options.withHeadings = true;
    const QString html = RenderQuranVerses(oneVerse(2, 255) + oneVerse(3, 7), kNames + kNames, options);
    QCOMPARE(html.count(QStringLiteral("class=copy")), 2); // one for each verse, in its first block
    QVERIFY(html.contains(QStringLiteral("<div class=quran_name>القرآن الكريم <a class=copy dir='ltr' "
                                         "href='app://quran-copy?chapter=2&section=255'")));
    QVERIFY(html.contains(QStringLiteral(">Copy 3:7</a>")));

    int chapter = 0, section = 0;
    QVERIFY(parseQuranCopyUrl(quranCopyUrl(2, 255), chapter, section));
    QCOMPARE(chapter, 2);
    QCOMPARE(section, 255);
    for (const char *bad : {"app://quran-copy?chapter=115&section=1", "app://quran-copy?chapter=2",
                            "app://copy?chapter=2&section=3", "https://quran-copy/?chapter=2&section=3"})
        QVERIFY2(!parseQuranCopyUrl(QUrl(QString::fromLatin1(bad)), chapter, section), bad);

    QString word;
    QVERIFY(parseQuranWordUrl(QUrl(QStringLiteral("app://quran-word?w=%D9%B1%D9%84%DB%A1%D9%83%D9%90%D8%AA%D9%8E%D9%B0%D8%A8%D9%8F")), word));
    QCOMPARE(word, QStringLiteral("ٱلۡكِتَٰبُ"));
    QVERIFY(!parseQuranWordUrl(QUrl(QStringLiteral("app://quran-word?w=%20")), word));
    QVERIFY(!parseQuranWordUrl(QUrl(QStringLiteral("app://copy?w=x")), word));

    QVector<QuranVerse> verse = oneVerse(2, 255);
    verse[0].transliteration = QStringLiteral("Allahu la ilaha");
    verse[2].text.clear();
    QCOMPARE(quranVerseCopyText(verse, false, QStringLiteral("Al-Baqarah")),
             QStringLiteral("ar\nmj\nmzg\nen\nAl-Baqarah 2:255"));
    QCOMPARE(quranVerseCopyText(verse, true), QStringLiteral("ar\nAllahu la ilaha\nmj\nmzg\nen\n2:255"));
}

void TestQuranText::lookupWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("forms");
    QTest::newRow("article tried off") << QStringLiteral("ٱلۡكِتَٰبُ") << QStringLiteral("كتاب")
                                       << QStringList{u"الكتاب"_s, u"كتاب"_s, u"الكتب"_s, u"كتب"_s};
    QTest::newRow("conjunction and article") << QStringLiteral("وَٱلۡكِتَٰبِ") << QStringLiteral("كتاب")
                                             << QStringList{u"والكتاب"_s, u"الكتاب"_s, u"كتاب"_s, u"والكتب"_s, u"الكتب"_s, u"كتب"_s};
    QTest::newRow("whole word indexed") << QStringLiteral("ٱلصَّلَوٰةَ") << QStringLiteral("الصلاة")
                                        << QStringList{u"الصلاة"_s, u"صلاة"_s};
    QTest::newRow("superscript alef dropped") << QStringLiteral("هَٰذَا") << QStringLiteral("هذا")
                                              << QStringList{QStringLiteral("هذا"), QStringLiteral("هاذا")};
    // The modern spelling comes first, and is the fallback when nothing is indexed.
    QTest::newRow("الرحمن, not الرحمان") << QStringLiteral("ٱلرَّحۡمَٰنِ") << QStringLiteral("الرحمن")
                                        << QStringList{QStringLiteral("الرحمن"), QStringLiteral("رحمن"),
                                                       QStringLiteral("الرحمان"), QStringLiteral("رحمان")};
    QTest::newRow("nothing indexed: ذلك") << QStringLiteral("ذَٰلِكَ") << QStringLiteral("ذلك")
                                         << QStringList{QStringLiteral("ذلك"), QStringLiteral("ذالك")};
    QTest::newRow("prefix before a demonstrative") << QStringLiteral("كَذَٰلِكَ") << QStringLiteral("كذلك")
                                                   << QStringList{QStringLiteral("كذلك"), QStringLiteral("ذلك"),
                                                                  QStringLiteral("كذالك"), QStringLiteral("ذالك")};
    QTest::newRow("other words write the alef") << QStringLiteral("ٱلۡعَٰلَمِينَ") << QStringLiteral("العالمين")
                                                << QStringList{QStringLiteral("العالمين"), QStringLiteral("عالمين"),
                                                               QStringLiteral("العلمين"), QStringLiteral("علمين")};
    QTest::newRow("on alef maksura: dropped") << QStringLiteral("عَلَىٰ") << QStringLiteral("على")
                                              << QStringList{QStringLiteral("على")};
    QTest::newRow("silent alef after the waw seat") << QStringLiteral("ٱلرِّبَوٰاْ") << QStringLiteral("الربا")
                                                    << QStringList{QStringLiteral("الربا"), QStringLiteral("ربا")};
    QTest::newRow("hamza kept, pause mark gone") << QStringLiteral("أَحَدٌۖ") << QStringLiteral("أحد")
                                                 << QStringList{u"أحد"_s};
    QTest::newRow("nothing indexed: the bare word") << QStringLiteral("رَيۡبَۛ") << QStringLiteral("ريب")
                                                    << QStringList{u"ريب"_s};
    QTest::newRow("no letters") << QStringLiteral("ۛ ۖ") << QString() << QStringList{};
}

void TestQuranText::lookupWord()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QFETCH(QStringList, forms);
    const QStringList indexed{QStringLiteral("كتاب"), QStringLiteral("الصلاة"), QStringLiteral("صلاة"),
                              QStringLiteral("هذا"), QStringLiteral("أحد"), QStringLiteral("الرحمن")};
    QCOMPARE(quranLookupForms(word), forms);
    QCOMPARE(quranLookupWord(word, [&](const QString &w) { return indexed.contains(w); }), expected);
}

ZND_TEST_GUILESS_MAIN(TestQuranText)
#include "tst_qurantext.moc"

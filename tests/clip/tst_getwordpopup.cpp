// The clipboard capture's rules: which copies are looked up, and the popup's HTML.
#include "common/zndtest.h"
#include "appconfig.h"
#include "getwordpopup.h"

using Entries = QVector<GetwordEntry>;
Q_DECLARE_METATYPE(Entries)

class TestGetwordPopup : public QObject
{
    Q_OBJECT
private slots:
    void candidate_data();
    void candidate();
    void build_data();
    void build();
    void excerpt_data();
    void excerpt();
    void fullEntryLink();
    void briefFirst_data();
    void briefFirst();
    void shippedTemplate();
};

void TestGetwordPopup::candidate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lookedUp");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("a word") << QStringLiteral("Apple") << true;
    QTest::newRow("arabic with marks") << QString::fromUtf16(u"\u0643\u0650\u062A\u064E\u0627\u0628") << true;
    QTest::newRow("longest looked up") << QString(kMaxCaptureLength, QLatin1Char('a')) << true;
    QTest::newRow("one longer") << QString(kMaxCaptureLength + 1, QLatin1Char('a')) << false;
    // Blanks count: a word padded to a megabyte is not simplified back to a lookup.
    QTest::newRow("word in a megabyte of blanks")
        << QStringLiteral("apple") + QString(1 << 20, QLatin1Char(' ')) << false;
}

void TestGetwordPopup::candidate()
{
    QFETCH(QString, text);
    QFETCH(bool, lookedUp);
    QCOMPARE(IsCaptureCandidate(text), lookedUp);
}

static GetwordEntry entry(const QString &word, const QString &desc, const QString &comment = {},
                          const QString &dict = QStringLiteral("D"))
{
    return {dict, word, desc, comment, {}};
}

void TestGetwordPopup::build_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("firstDesc");

    const QString w = QStringLiteral("w");
    Entries eight;
    for (int i = 0; i < 8; ++i)
        eight << entry(w, QString::number(i));
    QTest::newRow("eight entries show the first three, desc of the first")
        << eight << QStringLiteral("[D|w|0|][D|w|1|][D|w|2|]")
        << QStringLiteral("0");

    Entries gaps = eight;
    gaps[0].desc.clear();
    gaps[3].word.clear();
    gaps[1].desc.clear();
    QTest::newRow("skipped entries still use up positions 0..2")
        << gaps << QStringLiteral("[D|w|2|]") << QStringLiteral("2");

    QTest::newRow("fewer than three: all, desc of the first")
        << Entries{entry(QStringLiteral("apple"), QStringLiteral("a fruit"), QStringLiteral("c"),
                         QStringLiteral("Oxford")),
                   entry(QStringLiteral("apple"), QStringLiteral("pomme"), {}, QStringLiteral("Collins"))}
        << QStringLiteral("[Oxford|apple|a fruit|c][Collins|apple|pomme|]") << QStringLiteral("a fruit");

    QTest::newRow("all without description: nothing shown")
        << Entries{entry(w, {}), entry(w, {})} << QString() << QString();

    QTest::newRow("first entry without description: the first shown one is recorded")
        << Entries{entry(w, {}), entry(w, QStringLiteral("one"))} << QStringLiteral("[D|w|one|]")
        << QStringLiteral("one");

    QTest::newRow("the dictionary's name is text, not markup")
        << Entries{entry(w, QStringLiteral("<b>one</b>"), {}, QStringLiteral("<img src=y onerror=alert(1)>X"))}
        << QStringLiteral("[&lt;img src=y onerror=alert(1)&gt;X|w|<b>one</b>|]") << QStringLiteral("<b>one</b>");

    QTest::newRow("markup kept, markers in texts not filled again")
        << Entries{entry(QStringLiteral("%2"), QStringLiteral("<b>50%1</b> off"), QStringLiteral("%3"),
                         QStringLiteral("%4 dict"))}
        << QStringLiteral("[%4 dict|%2|<b>50%1</b> off|%3]") << QStringLiteral("<b>50%1</b> off");
}

void TestGetwordPopup::build()
{
    QFETCH(Entries, entries);
    QFETCH(QString, html);
    QFETCH(QString, firstDesc);
    const GetwordPopup popup = BuildGetwordPopup(QStringLiteral("[%1|%2|%3|%4]"), entries);
    QCOMPARE(popup.html, html);
    QCOMPARE(popup.firstDesc, firstDesc);
    QCOMPARE(popup.shown, int(html.count(QLatin1Char('['))));
}

void TestGetwordPopup::excerpt_data()
{
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("cut");

    QTest::newRow("short: as it stands, markup kept") << QStringLiteral("<b>a</b> fruit<br>pomme")
                                                      << QStringLiteral("<b>a</b> fruit<br>pomme") << false;
    QTest::newRow("two lines fit") << QStringLiteral("1. one\n\n2. two")
                                   << QStringLiteral("1. one<br>2. two") << false;
    // CC-CEDICT's senses: a break tag and a newline end one line, not two.
    QTest::newRow("break tag before a newline: one break") << QStringLiteral("book<br>\nbooklet<BR/>\n")
                                                           << QStringLiteral("book<br>booklet<BR/>") << false;
    // WordNet's senses and examples, one a line with blank lines between.
    QTest::newRow("first two lines of text, blank ones skipped")
        << QStringLiteral("1. a written work\n\n\"I am reading a good book\"\n\n2. physical objects\n\n3. a record")
        << QStringLiteral("1. a written work<br>&quot;I am reading a good book&quot;") << true;
    QTest::newRow("break tags end lines, tags and references go")
        << QStringLiteral("<p>one &amp; <i>only</i></p><div>two</div>three<br/>four")
        << QStringLiteral("one &amp; only<br>two") << true;
    const QString words = QStringLiteral("word ").repeated(40).trimmed(); // 199 characters
    QTest::newRow("a long line is cut at a blank")
        << words << QStringLiteral("word ").repeated(24).trimmed() + QChar(0x2026) << true;
    QTest::newRow("one long word is cut where it must")
        << QString(130, u'x') << QString(kPopupLineChars - 1, u'x') + QChar(0x2026) << true;
    QTest::newRow("markup of a cut text is escaped text")
        << QStringLiteral("a &lt;b&gt; c\n2\n3\n4") << QStringLiteral("a &lt;b&gt; c<br>2") << true;
}

void TestGetwordPopup::excerpt()
{
    QFETCH(QString, desc);
    QFETCH(QString, html);
    QFETCH(bool, cut);
    const DescriptionExcerpt e = ExcerptDescription(desc);
    QCOMPARE(e.html, html);
    QCOMPARE(e.cut, cut);
}

// Only a cut description links to the whole entry, which the link names.
void TestGetwordPopup::fullEntryLink()
{
    const QString url = GetwordFullEntryUrl(QStringLiteral("a&b=c d"));
    const Entries entries{entry(QStringLiteral("book"), QStringLiteral("1\n2\n3\n4"), {}, QStringLiteral("A")),
                          entry(QStringLiteral("book"), QStringLiteral("short"), {}, QStringLiteral("B"))};
    const GetwordPopup popup = BuildGetwordPopup(QStringLiteral("[%1|%3]"), entries, url);
    // The link's text in a first-strong isolate, so that it keeps its own direction.
    const QString link = QStringLiteral(" <a href=\"%1\">\u2068%2\u2069</a>")
                             .arg(url.toHtmlEscaped(), QCoreApplication::translate("GetwordPopup", "more\u2026"));
    QCOMPARE(popup.html, QStringLiteral("[A|1<br>2") + link + QStringLiteral("][B|short]"));
    QCOMPARE(popup.firstDesc, QStringLiteral("1\n2\n3\n4")); // the history keeps the whole text
    QString word;
    QVERIFY(ParseGetwordFullEntryUrl(url, word));
    QCOMPARE(word, QStringLiteral("a&b=c d"));
    QVERIFY(!ParseGetwordFullEntryUrl(QStringLiteral("app://quran-word?w=x"), word));
    QVERIFY(!ParseGetwordFullEntryUrl(QStringLiteral("app://getword-full"), word));
}

// The word's most common sense (its brief) heads the balloon: the entry that says it
// comes first, with that line on top; a brief no shown entry says changes nothing.
void TestGetwordPopup::briefFirst_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("brief");
    QTest::addColumn<QString>("html");

    const Entries water{entry(QStringLiteral("ماء"), QStringLiteral("Miaowed")),
                        entry(QStringLiteral("الماء"), QStringLiteral("Water"))};
    QTest::newRow("no brief: list order") << water << QString() << QStringLiteral("[ماء|Miaowed][الماء|Water]");
    QTest::newRow("the entry that says it first") << water << QStringLiteral("Water")
                                                  << QStringLiteral("[الماء|Water][ماء|Miaowed]");
    QTest::newRow("a brief of numbered senses, its first one")
        << Entries{entry(QStringLiteral("big"), QStringLiteral("1. Large\n2. Big\n3. Grand"))}
        << QStringLiteral("1. big 2. Large") << QStringLiteral("[big|2. Big<br>1. Large]");
    QTest::newRow("said by no entry shown") << water << QStringLiteral("Sea")
                                            << QStringLiteral("[ماء|Miaowed][الماء|Water]");
    QTest::newRow("the first line already: the entry as it stands")
        << Entries{entry(QStringLiteral("a"), QStringLiteral("<b>one</b><br>two"))} << QStringLiteral("One")
        << QStringLiteral("[a|<b>one</b><br>two]");
    // Only the entries the balloon shows are searched.
    QTest::newRow("past the entries shown")
        << Entries{entry(QStringLiteral("w"), QStringLiteral("0")), entry(QStringLiteral("w"), QStringLiteral("1")),
                   entry(QStringLiteral("w"), QStringLiteral("2")), entry(QStringLiteral("w"), QStringLiteral("3"))}
        << QStringLiteral("3") << QStringLiteral("[w|0][w|1][w|2]");
}

void TestGetwordPopup::briefFirst()
{
    QFETCH(Entries, entries);
    QFETCH(QString, brief);
    QFETCH(QString, html);
    const GetwordPopup popup = BuildGetwordPopup(QStringLiteral("[%2|%3]"), entries, QString(), brief);
    QCOMPARE(popup.html, html);
}

// The template in the resources holds each marker and the star, read intact.
void TestGetwordPopup::shippedTemplate()
{
    QFile f(CAppConfig::GetwordTemplatePath(0));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString tpl = QString::fromUtf8(f.readAll());
    for (const char *marker : {"%1", "%2", "%3", "%4", "%6", "%7"})
        QCOMPARE(tpl.count(QLatin1String(marker)), 1);
    QCOMPARE(tpl.count(QLatin1String("%5")), 2); // the name and the word on the same side
    QCOMPARE(tpl.count(QChar(0x2605)), 1);
    const QString filled = BuildGetwordPopup(tpl, {entry(QStringLiteral("apple"), QStringLiteral("a fruit"),
                                                         QStringLiteral("note"), QStringLiteral("Oxford"))})
                               .html;
    QVERIFY(filled.indexOf(QLatin1String("Oxford")) < filled.indexOf(QLatin1String("apple")));
    QVERIFY(filled.indexOf(QLatin1String("apple")) < filled.indexOf(QLatin1String("a fruit")));
    QVERIFY(filled.indexOf(QLatin1String("a fruit")) < filled.indexOf(QLatin1String("note")));
    for (const char *marker : {"%1", "%2", "%3", "%4", "%6", "%7"})
        QVERIFY(!filled.contains(QLatin1String(marker)));
    // An English sense reads left to right beside an Arabic word, in any interface.
    const QString mixed = BuildGetwordPopup(tpl, {entry(QStringLiteral("كتاب"), QStringLiteral("1. a book (a written work)"))}).html;
    QVERIFY2(mixed.contains(QLatin1String("<div dir=\"rtl\"><font color")), qPrintable(mixed));
    QVERIFY2(mixed.contains(QLatin1String("<div dir=\"ltr\"><font size=\"4\" color=\"#5F5F5F\">1. a book")), qPrintable(mixed));
    // Every header of an Arabic word's balloon stands on the word's side.
    QVERIFY2(mixed.contains(QLatin1String("<div dir=\"rtl\"><b>")), qPrintable(mixed));
    // A Chinese word shows its pinyin.
    GetwordEntry shu = entry(QStringLiteral("书"), QStringLiteral("book"));
    shu.phonetic = QStringLiteral("shū");
    const QString chinese = BuildGetwordPopup(tpl, {shu}).html;
    QVERIFY2(chinese.contains(QStringLiteral("书</font> <font color=\"#5F5F5F\">[shū]</font>")), qPrintable(chinese));
}

ZND_TEST_GUILESS_MAIN(TestGetwordPopup)
#include "tst_getwordpopup.moc"

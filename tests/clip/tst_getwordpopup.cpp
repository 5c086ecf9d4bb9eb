// The clipboard capture's rules: which copies are looked up, and the popup's HTML.
#include "common/zndtest.h"
#include "app/appconfig.h"
#include "clip/getwordpopup.h"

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
    return {dict, word, desc, comment};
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
    QTest::newRow("eight entries show the first six, desc of the first")
        << eight << QStringLiteral("[D|w|0|][D|w|1|][D|w|2|][D|w|3|][D|w|4|][D|w|5|]")
        << QStringLiteral("0");

    Entries gaps = eight;
    gaps[0].desc.clear();
    gaps[3].word.clear();
    QTest::newRow("skipped entries still use up positions 0..5")
        << gaps << QStringLiteral("[D|w|1|][D|w|2|][D|w|4|][D|w|5|]") << QStringLiteral("1");

    QTest::newRow("fewer than six: all, desc of the first")
        << Entries{entry(QStringLiteral("apple"), QStringLiteral("a fruit"), QStringLiteral("c"),
                         QStringLiteral("Oxford")),
                   entry(QStringLiteral("apple"), QStringLiteral("pomme"), {}, QStringLiteral("Collins"))}
        << QStringLiteral("[Oxford|apple|a fruit|c][Collins|apple|pomme|]") << QStringLiteral("a fruit");

    QTest::newRow("all without description: nothing shown")
        << Entries{entry(w, {}), entry(w, {})} << QString() << QString();

    QTest::newRow("first entry without description: the first shown one is recorded")
        << Entries{entry(w, {}), entry(w, QStringLiteral("one"))} << QStringLiteral("[D|w|one|]")
        << QStringLiteral("one");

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

// The template in the resources holds each marker and the star, read intact.
void TestGetwordPopup::shippedTemplate()
{
    QFile f(CAppConfig::GetwordTemplatePath(0));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString tpl = QString::fromUtf8(f.readAll());
    for (const char *marker : {"%1", "%2", "%3", "%4", "%5", "%6"})
        QCOMPARE(tpl.count(QLatin1String(marker)), 1);
    QCOMPARE(tpl.count(QChar(0x2605)), 1);
    const QString filled = BuildGetwordPopup(tpl, {entry(QStringLiteral("apple"), QStringLiteral("a fruit"),
                                                         QStringLiteral("note"), QStringLiteral("Oxford"))})
                               .html;
    QVERIFY(filled.indexOf(QLatin1String("Oxford")) < filled.indexOf(QLatin1String("apple")));
    QVERIFY(filled.indexOf(QLatin1String("apple")) < filled.indexOf(QLatin1String("a fruit")));
    QVERIFY(filled.indexOf(QLatin1String("a fruit")) < filled.indexOf(QLatin1String("note")));
    for (const char *marker : {"%1", "%2", "%3", "%4", "%5", "%6"})
        QVERIFY(!filled.contains(QLatin1String(marker)));
    // An English sense reads left to right beside an Arabic word, in any interface.
    const QString mixed = BuildGetwordPopup(tpl, {entry(QStringLiteral("كتاب"), QStringLiteral("1. a book (a written work)"))}).html;
    QVERIFY2(mixed.contains(QLatin1String("<div dir=\"rtl\"><font color")), qPrintable(mixed));
    QVERIFY2(mixed.contains(QLatin1String("<div dir=\"ltr\"><font size=\"4\" color=\"#5F5F5F\">1. a book")), qPrintable(mixed));
}

ZND_TEST_GUILESS_MAIN(TestGetwordPopup)
#include "tst_getwordpopup.moc"

// The Latin-to-Arabic key map, as plain function.
#include "common/zndtest.h"
#include "arabickeymap.h"

using namespace Qt::StringLiterals;

class TestArabicKeyMap : public QObject
{
    Q_OBJECT
private slots:
    void mapsKey_data();
    void mapsKey();
    void wholeRange();
};

void TestArabicKeyMap::mapsKey_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("s seen") << QChar(u's') << QString::fromUtf16(u"\u0633");
    QTest::newRow("l meem") << QChar(u'l') << QString::fromUtf16(u"\u0645");
    QTest::newRow("a sheen") << QChar(u'a') << QString::fromUtf16(u"\u0634");
    QTest::newRow("m teh marbuta") << QChar(u'm') << QString::fromUtf16(u"\u0629");
    QTest::newRow("q dad") << QChar(u'q') << QString::fromUtf16(u"\u0636");
    QTest::newRow("Q fatha (upper case has its own row)") << QChar(u'Q') << QString::fromUtf16(u"\u064E");
    QTest::newRow("~ shadda") << QChar(u'~') << QString::fromUtf16(u"\u0651");
    QTest::newRow("z yeh hamza (last letter)") << QChar(u'z') << QString::fromUtf16(u"\u0626");
    QTest::newRow("b lam alef") << QChar(u'b') << QString::fromUtf16(u"\u0644\u0627");
    QTest::newRow("B lam alef madda") << QChar(u'B') << QString::fromUtf16(u"\u0644\u0622");
    QTest::newRow("G lam alef hamza above") << QChar(u'G') << QString::fromUtf16(u"\u0644\u0623");
    QTest::newRow("T lam alef hamza below") << QChar(u'T') << QString::fromUtf16(u"\u0644\u0625");
    QTest::newRow("apostrophe tah") << QChar(u'\'') << QString::fromUtf16(u"\u0637");
    QTest::newRow("( gives )") << QChar(u'(') << QStringLiteral(")");
    QTest::newRow(") gives (") << QChar(u')') << QStringLiteral("(");
    QTest::newRow("{ gives >") << QChar(u'{') << QStringLiteral(">");
    QTest::newRow("} gives <") << QChar(u'}') << QStringLiteral("<");
    QTest::newRow("< gives comma") << QChar(u'<') << QStringLiteral(",");
    QTest::newRow("? arabic question mark") << QChar(u'?') << QString::fromUtf16(u"\u061F");
    QTest::newRow("grave thal") << QChar(u'`') << QString::fromUtf16(u"\u0630");
    QTest::newRow("0 arabic-indic zero") << QChar(u'0') << QString::fromUtf16(u"\u0660");
    QTest::newRow("1 arabic-indic one") << QChar(u'1') << QString::fromUtf16(u"\u0661");
    QTest::newRow("9 arabic-indic nine") << QChar(u'9') << QString::fromUtf16(u"\u0669");
    QTest::newRow("space itself") << QChar(u' ') << QStringLiteral(" ");
    QTest::newRow("backslash itself") << QChar(u'\\') << QStringLiteral("\\");
    QTest::newRow("| itself") << QChar(u'|') << QStringLiteral("|");
    QTest::newRow("M right quote") << QChar(u'M') << QString::fromUtf16(u"\u2019");
    QTest::newRow("below range itself") << QChar(u'\x1f') << QString(QChar(u'\x1f'));
    QTest::newRow("DEL itself") << QChar(u'\x7f') << QString(QChar(u'\x7f'));
    QTest::newRow("e acute itself") << QChar(u'\u00e9') << QString::fromUtf16(u"\u00e9");
    QTest::newRow("arabic letter itself") << QChar(u'\u0633') << QString::fromUtf16(u"\u0633");
}

void TestArabicKeyMap::mapsKey()
{
    QFETCH(QChar, typed);
    QFETCH(QString, expected);
    QCOMPARE(MapArabicKey(typed), expected);
}

// The table's shape: a row slipped by one would map every later key wrongly.
void TestArabicKeyMap::wholeRange()
{
    int itself = 0;
    QStringList pairs;
    QSet<QString> results;
    for (char16_t c = 32; c <= 126; ++c) {
        const QString r = MapArabicKey(QChar(c));
        QVERIFY2(r.size() == 1 || r.size() == 2, qPrintable(QString::number(c)));
        if (r == QString(QChar(c)))
            ++itself;
        if (r.size() == 2) {
            QCOMPARE(r.at(0), QChar(u'\u0644'));
            pairs << QString(QChar(c));
        }
        results.insert(r);
    }
    QCOMPARE(itself, 17);
    QCOMPARE(pairs, QStringList({u"B"_s, u"G"_s, u"T"_s, u"b"_s}));
    // Every key gives a different text, so no two rows were copied into one.
    QCOMPARE(results.size(), 95);
}

ZND_TEST_GUILESS_MAIN(TestArabicKeyMap)
#include "tst_arabickeymap.moc"

#include <QRandomGenerator>

#include "common/zndtest.h"
#include "scrambler.h"
#include "textscript.h"

Q_DECLARE_METATYPE(ScrambleKind)

class TestScrambler : public QObject
{
    Q_OBJECT
private slots:
    void keyZeroLeavesEverything_data();
    void keyZeroLeavesEverything();
    void textRoundTrip_data();
    void textRoundTrip();
    void numberRoundTrip_data();
    void numberRoundTrip();
    void hexForm();
    void hexGroups_data();
    void hexGroups();
    void prefixIsKept();
    void tableEntriesRepeat();
    void fileKindKeepsRawUnits();
    void classify_data();
    void classify();
    void diacritics_data();
    void diacritics();
    void wordChar_data();
    void wordChar();
    void trim_data();
    void trim();
    void direction_data();
    void direction();
    void autoDirection_data();
    void autoDirection();
};

void TestScrambler::keyZeroLeavesEverything_data()
{
    QTest::addColumn<ScrambleKind>("kind");
    QTest::newRow("file") << ScrambleKind::File;
    QTest::newRow("index") << ScrambleKind::Index;
    QTest::newRow("shift") << ScrambleKind::Shift;
}

void TestScrambler::keyZeroLeavesEverything()
{
    QFETCH(ScrambleKind, kind);
    const QString text = QStringLiteral("كتاب book 书");
    QString out;
    QCOMPARE(scrambleText(text, 0, out, kind), int(text.size()));
    QCOMPARE(out, text);
    QCOMPARE(unscrambleText(text, 0, out, kind), int(text.size()));
    QCOMPARE(out, text);
    QCOMPARE(scrambleNumber(123456789012345LL, 0, kind), 123456789012345LL);
    QCOMPARE(unscrambleNumber(-5, 0, kind), -5LL);
    QCOMPARE(scrambleText(QString(), 77, out, kind), 0);
    QVERIFY(out.isEmpty());
    QCOMPARE(unscrambleText(QString(), 77, out, kind), 0);
    QVERIFY(out.isEmpty());
}

void TestScrambler::textRoundTrip_data()
{
    QTest::addColumn<ScrambleKind>("kind");
    QTest::newRow("file") << ScrambleKind::File;
    QTest::newRow("index") << ScrambleKind::Index;
    QTest::newRow("shift") << ScrambleKind::Shift;
}

// Random texts of every 16-bit unit (surrogates and U+0000 included), random keys.
void TestScrambler::textRoundTrip()
{
    QFETCH(ScrambleKind, kind);
    QRandomGenerator rng(1234);
    for (int round = 0; round < 2000; ++round) {
        const quint16 key = quint16(rng.bounded(65536));
        QString text;
        const int len = int(rng.bounded(1, 40));
        for (int i = 0; i < len; ++i)
            text.append(QChar(char16_t(rng.bounded(65536))));
        QString scrambled, back;
        const int n = scrambleText(text, key, scrambled, kind);
        QCOMPARE(n, int(scrambled.size()));
        if (key != 0)
            QCOMPARE(n, kind == ScrambleKind::File ? len : 4 * len);
        QCOMPARE(unscrambleText(scrambled, key, back, kind), len);
        QCOMPARE(back, text);
    }
}

void TestScrambler::numberRoundTrip_data()
{
    QTest::addColumn<ScrambleKind>("kind");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<quint16>("key");
    QTest::newRow("file small") << ScrambleKind::File << qint64(42) << quint16(9);
    QTest::newRow("index small") << ScrambleKind::Index << qint64(42) << quint16(9);
    QTest::newRow("low word overflows") << ScrambleKind::Index << qint64(0xFFFFFFF0LL) << quint16(0xFFFF);
    QTest::newRow("file overflow") << ScrambleKind::File << qint64(0x1FFFFFFFFLL) << quint16(0xFFFF);
    QTest::newRow("negative") << ScrambleKind::Index << qint64(-1) << quint16(300);
    QTest::newRow("max") << ScrambleKind::File << std::numeric_limits<qint64>::max() << quint16(1);
    QTest::newRow("min") << ScrambleKind::Index << std::numeric_limits<qint64>::min() << quint16(65535);
}

void TestScrambler::numberRoundTrip()
{
    QFETCH(ScrambleKind, kind);
    QFETCH(qint64, value);
    QFETCH(quint16, key);
    const qint64 s = scrambleNumber(value, key, kind);
    QVERIFY(s != value);
    QCOMPARE(unscrambleNumber(s, key, kind), value);
    // 32-bit fields: the low word of the result depends only on the low word of the input.
    const qint64 hiChanged = scrambleNumber(value ^ (qint64(0x7ABC) << 32), key, kind);
    QCOMPARE(quint32(hiChanged), quint32(s));

    QRandomGenerator rng{quint32(key)};
    for (int i = 0; i < 1000; ++i) {
        const qint64 v = qint64(rng.generate64());
        const quint16 k = quint16(rng.bounded(65536));
        QCOMPARE(unscrambleNumber(scrambleNumber(v, k, kind), k, kind), v);
    }
}

void TestScrambler::hexForm()
{
    // Shift: each unit plus the key, four characters, space padded.
    QString out;
    QCOMPARE(scrambleText(QStringLiteral("\x3e"), 1, out, ScrambleKind::Shift), 4);
    QCOMPARE(out, QStringLiteral("  3f"));
    QCOMPARE(scrambleText(QString(QChar(0xFFFF)), 1, out, ScrambleKind::Shift), 4);
    QCOMPARE(out, QStringLiteral("   0"));
    QCOMPARE(scrambleText(QStringLiteral("abc"), 513, out, ScrambleKind::Index), 12);
    QVERIFY(!out.contains(QRegularExpression(QStringLiteral("(^|[^0-9a-f])0[0-9a-f]"))));
    QVERIFY(out == out.toLower());
}

void TestScrambler::hexGroups_data()
{
    QTest::addColumn<QString>("scrambled");
    QTest::addColumn<int>("length");
    QTest::newRow("12 chars") << QStringLiteral("  61  62  63") << 3;
    QTest::newRow("13 chars") << QStringLiteral("  61  62  63f") << 4;
    QTest::newRow("invalid group") << QStringLiteral("zzzz") << 1;
}

void TestScrambler::hexGroups()
{
    QFETCH(QString, scrambled);
    QFETCH(int, length);
    QString out;
    QCOMPARE(unscrambleText(scrambled, 5, out, ScrambleKind::Index), length);
    QCOMPARE(int(out.size()), length);
    QString shifted;
    unscrambleText(QStringLiteral("  61"), 1, shifted, ScrambleKind::Shift);
    QCOMPARE(shifted, QStringLiteral("\x60"));
    unscrambleText(QStringLiteral("zzzz"), 1, shifted, ScrambleKind::Shift);
    QCOMPARE(shifted, QString(QChar(char16_t(0xFFFF)))); // invalid group reads as 0
}

void TestScrambler::prefixIsKept()
{
    QString whole, prefix;
    scrambleText(QStringLiteral("الكتاب"), 0x1234, whole, ScrambleKind::Index);
    scrambleText(QStringLiteral("الك"), 0x1234, prefix, ScrambleKind::Index);
    QVERIFY(whole.startsWith(prefix));
}

void TestScrambler::tableEntriesRepeat()
{
    // Position 8 uses the entry of position 0; key k and k+8 the same number entry.
    QString out;
    scrambleText(QStringLiteral("aaaaaaaaa"), 3, out, ScrambleKind::File);
    QCOMPARE(out.at(8), out.at(0));
    QVERIFY(out.at(1) != out.at(0));
    const qint64 a = scrambleNumber(1000, 3, ScrambleKind::Index) - 3;
    const qint64 b = scrambleNumber(1000, 11, ScrambleKind::Index) - 11;
    QCOMPARE(a, b);
}

void TestScrambler::fileKindKeepsRawUnits()
{
    // Find a character that scrambles to U+0000 and one that lands in the surrogates.
    const quint16 key = 0x0101;
    const QChar zeroSource(char16_t(quint16(0 - key) ^ quint16(Scrambler::kFileTable[0])));
    QString out, back;
    scrambleText(QString(zeroSource), key, out, ScrambleKind::File);
    QCOMPARE(out.at(0).unicode(), char16_t(0));
    unscrambleText(out, key, back, ScrambleKind::File);
    QCOMPARE(back, QString(zeroSource));
}

void TestScrambler::classify_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("empty") << QString() << 2;
    QTest::newRow("blanks") << QStringLiteral("   \t ") << 2;
    QTest::newRow("latin") << QStringLiteral("book") << 2;
    QTest::newRow("digit") << QStringLiteral("1book") << 2;
    QTest::newRow("arabic after blanks") << QStringLiteral("  كتاب") << 0;
    QTest::newRow("arabic-indic digit") << QStringLiteral("٣") << 0;
    QTest::newRow("chinese") << QStringLiteral("书本") << 1;
    QTest::newRow("cjk outside block") << QStringLiteral("㐀") << 2;
    QTest::newRow("latin then arabic") << QStringLiteral("a كتاب") << 2;
}

void TestScrambler::classify()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(classifyScript(text)), kind);
}

void TestScrambler::diacritics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fully vowelled") << QStringLiteral("كِتَابٌ") << QStringLiteral("كتاب");
    QTest::newRow("shadda sukun tanween") << QStringLiteral("مُدَرِّسٌ مَكْتَبًا") << QStringLiteral("مدرس مكتبا");
    QTest::newRow("none") << QStringLiteral("كتاب") << QStringLiteral("كتاب");
    QTest::newRow("tatweel and superscript alef stay") << QStringLiteral("ـهٰذا") << QStringLiteral("ـهٰذا");
}

void TestScrambler::diacritics()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(removeArabicDiacritics(text), expected);
    QCOMPARE(text, expected);
}

// Up to U+0100 by the character's category; above it every character is a word character.
void TestScrambler::wordChar_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("word");
    QTest::newRow("letter") << QChar(u'a') << true;
    QTest::newRow("Latin-1 letter") << QChar(u'\u00e9') << true;
    QTest::newRow("U+0100") << QChar(u'\u0100') << true;
    QTest::newRow("underscore (punctuation)") << QChar(u'_') << false;
    QTest::newRow("full stop") << QChar(u'.') << false;
    QTest::newRow("inverted question mark") << QChar(u'\u00bf') << false;
    QTest::newRow("digit") << QChar(u'7') << false;
    QTest::newRow("plus (symbol)") << QChar(u'+') << false;
    QTest::newRow("dollar (symbol)") << QChar(u'$') << false;
    QTest::newRow("multiplication sign (symbol)") << QChar(u'\u00d7') << false;
    QTest::newRow("space") << QChar(u' ') << false;
    QTest::newRow("tab") << QChar(u'\t') << false;
    QTest::newRow("no-break space") << QChar(u'\u00a0') << false;
    QTest::newRow("em dash, above U+0100") << QChar(u'\u2014') << true;
    QTest::newRow("euro sign, above U+0100") << QChar(u'\u20ac') << true;
    QTest::newRow("Arabic-Indic digit") << QChar(u'\u0663') << true;
    QTest::newRow("ideographic full stop") << QChar(u'\u3002') << true;
    QTest::newRow("ideographic space") << QChar(u'\u3000') << true;
}

void TestScrambler::wordChar()
{
    QFETCH(QChar, c);
    QFETCH(bool, word);
    QCOMPARE(isWordChar(c), word);
}

void TestScrambler::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one word char") << QStringLiteral("a") << QStringLiteral("a");
    QTest::newRow("one punct") << QStringLiteral("!") << QString();
    QTest::newRow("punct digits blanks") << QStringLiteral(" 12, .. 3!") << QString();
    QTest::newRow("around arabic") << QStringLiteral("«كتاب»") << QStringLiteral("كتاب");
    QTest::newRow("arabic comma is a word char") << QStringLiteral("كتاب،") << QStringLiteral("كتاب،");
    QTest::newRow("inner kept") << QStringLiteral("-a, b-") << QStringLiteral("a, b");
}

void TestScrambler::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(trimNonWordChars(text), expected);
}

void TestScrambler::direction_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dir");
    QTest::newRow("empty") << QString() << QStringLiteral("ltr");
    QTest::newRow("punctuation") << QStringLiteral("?!.") << QStringLiteral("ltr");
    QTest::newRow("latin") << QStringLiteral("book") << QStringLiteral("ltr");
    QTest::newRow("arabic then latin") << QStringLiteral("كتاب book") << QStringLiteral("ltr");
    QTest::newRow("arabic then punct") << QStringLiteral("كتاب.") << QStringLiteral("rtl");
}

void TestScrambler::direction()
{
    QFETCH(QString, text);
    QFETCH(QString, dir);
    QCOMPARE(textDirection(text), dir);
}

// Each description takes the direction of its own text, whatever the interface's.
void TestScrambler::autoDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dir");
    const QString rtl = QStringLiteral("rtl"), ltr = QStringLiteral("ltr");
    QTest::newRow("english sense after its number") << QStringLiteral("1. a written work (together)") << ltr;
    QTest::newRow("arabic sense after its number") << QStringLiteral("1. كتاب") << rtl;
    QTest::newRow("arabic first, english after") << QStringLiteral("كتاب book") << rtl;
    QTest::newRow("english first, arabic after") << QStringLiteral("book كتاب") << ltr;
    QTest::newRow("chinese reads left to right") << QStringLiteral("书") << ltr;
    QTest::newRow("tag names are no text") << QStringLiteral("<b class=x>1.</b> كتاب") << rtl;
    QTest::newRow("entities are no text") << QStringLiteral("&nbsp;&amp; قلم") << rtl;
    QTest::newRow("an ampersand alone is punctuation") << QStringLiteral("& pen") << ltr;
    QTest::newRow("hebrew") << QStringLiteral("ספר") << rtl;
    QTest::newRow("digits only: the fallback") << QStringLiteral("2024 - 5") << QStringLiteral("fallback");
    QTest::newRow("empty: the fallback") << QString() << QStringLiteral("fallback");
    QTest::newRow("unclosed tag: the fallback") << QStringLiteral("<b book") << QStringLiteral("fallback");
}

void TestScrambler::autoDirection()
{
    QFETCH(QString, text);
    QFETCH(QString, dir);
    QCOMPARE(::autoDirection(text, QStringLiteral("fallback")), dir);
}

ZND_TEST_GUILESS_MAIN(TestScrambler)
#include "tst_scrambler.moc"

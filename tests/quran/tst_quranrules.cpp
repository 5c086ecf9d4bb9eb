// The Quran tab's rules: the position read from the lists and the verse steps.
#include "common/zndtest.h"
#include "quranrules.h"

namespace {
QString text(const QuranPosition &p)
{
    return QString::number(p.chapter) + u'.' + (p.section == kLastSection ? QStringLiteral("last") : QString::number(p.section));
}
} // namespace

class TestQuranRules : public QObject
{
    Q_OBJECT
private slots:
    void readNumber_data();
    void readNumber();
    void clamp_data();
    void clamp();
    void steps_data();
    void steps();
};

void TestQuranRules::readNumber_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << QStringLiteral("12") << 12;
    QTest::newRow("spaces around") << QStringLiteral(" 7 ") << 7;
    QTest::newRow("letters") << QStringLiteral("1a") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("negative") << QStringLiteral("-3") << -3;
}

void TestQuranRules::readNumber()
{
    QFETCH(QString, input);
    QFETCH(int, number);
    QCOMPARE(ReadQuranNumber(input), number);
}

// A stored or typed position outside the lists falls back to 1, each part on its own.
void TestQuranRules::clamp_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("sectionCount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside") << 2 << 255 << 286 << QStringLiteral("2.255");
    QTest::newRow("last of both") << 114 << 6 << 6 << QStringLiteral("114.6");
    QTest::newRow("chapter past 114") << 115 << 3 << 7 << QStringLiteral("1.3");
    QTest::newRow("chapter 0 (never stored)") << 0 << 0 << 7 << QStringLiteral("1.1");
    QTest::newRow("section past the chapter") << 1 << 8 << 7 << QStringLiteral("1.1");
    QTest::newRow("empty verse list") << 3 << 1 << 0 << QStringLiteral("3.1");
}

void TestQuranRules::clamp()
{
    QFETCH(int, chapter);
    QFETCH(int, section);
    QFETCH(int, sectionCount);
    QFETCH(QString, expected);
    QCOMPARE(text(ClampQuranPosition(chapter, section, kQuranChapters, sectionCount)), expected);
}

// One verse back and forward, across the chapters' ends, and the buttons' states.
void TestQuranRules::steps_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("sectionCount");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<bool>("canBack");
    QTest::addColumn<bool>("canForward");
    QTest::newRow("inside a chapter") << 2 << 5 << 286 << QStringLiteral("2.6") << QStringLiteral("2.4") << true << true;
    QTest::newRow("last verse: next chapter") << 1 << 7 << 7 << QStringLiteral("2.1") << QStringLiteral("1.6") << true << true;
    QTest::newRow("first verse: previous chapter's last")
        << 2 << 1 << 286 << QStringLiteral("2.2") << QStringLiteral("1.last") << true << true;
    QTest::newRow("1.1: back disabled") << 1 << 1 << 7 << QStringLiteral("1.2") << QStringLiteral("1.last") << false << true;
    QTest::newRow("114 last: forward stays") << 114 << 6 << 6 << QStringLiteral("114.6") << QStringLiteral("114.5") << true
                                            << false;
    QTest::newRow("113 last: into 114") << 113 << 5 << 5 << QStringLiteral("114.1") << QStringLiteral("113.4") << true << true;
    QTest::newRow("one-verse chapter") << 5 << 1 << 1 << QStringLiteral("6.1") << QStringLiteral("4.last") << true << true;
}

void TestQuranRules::steps()
{
    QFETCH(int, chapter);
    QFETCH(int, section);
    QFETCH(int, sectionCount);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    QFETCH(bool, canBack);
    QFETCH(bool, canForward);
    const QuranPosition pos{chapter, section};
    QCOMPARE(text(NextVerse(pos, sectionCount)), next);
    QCOMPARE(text(PreviousVerse(pos)), previous);
    QCOMPARE(CanStepBack(pos), canBack);
    QCOMPARE(CanStepForward(pos, sectionCount), canForward);
}

ZND_TEST_GUILESS_MAIN(TestQuranRules)
#include "tst_quranrules.moc"

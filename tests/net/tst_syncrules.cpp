#include "common/zndtest.h"
#include "net/syncrules.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SyncDirection)

class TestSyncRules : public QObject
{
    Q_OBJECT
private slots:
    void direction_data();
    void direction();
    void merge_data();
    void merge();
};

namespace {
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}
} // namespace

void TestSyncRules::direction_data()
{
    QTest::addColumn<QDateTime>("server");
    QTest::addColumn<QDateTime>("lastSynced");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("localEmpty");
    QTest::addColumn<SyncDirection>("expected");

    const QDateTime t = utc(2026, 12, 18, 10, 0, 0);
    const QDateTime never = utc(2000, 1, 1);
    QTest::newRow("equal times, unchanged: nothing") << t << t << false << false << SyncDirection::None;
    QTest::newRow("equal times, changed here: upload") << t << t << true << false << SyncDirection::Upload;
    QTest::newRow("service newer, unchanged: download") << t.addSecs(60) << t << false << false << SyncDirection::Download;
    // The local clock plays no part: a change made while it was hours behind the service
    // (its stamp older than the service's time) is still the newer list.
    QTest::newRow("service newer, changed here (clock behind): upload")
        << t.addSecs(3600) << t << true << false << SyncDirection::Upload;
    QTest::newRow("emptied here: an empty list is uploaded") << t << t << true << true << SyncDirection::Upload;
    QTest::newRow("service newer, empty here and unchanged: download")
        << t.addSecs(1) << t << false << true << SyncDirection::Download;
    QTest::newRow("service lost our list: upload it again") << t.addSecs(-60) << t << false << false
                                                            << SyncDirection::Upload;
    QTest::newRow("first sync, words here, service has none: upload")
        << never << QDateTime() << false << false << SyncDirection::Upload;
    QTest::newRow("first sync, nothing anywhere: nothing") << never << QDateTime() << false << true << SyncDirection::None;
    QTest::newRow("first sync of an empty installation: download")
        << t << QDateTime() << false << true << SyncDirection::Download;
    // Another installation's list is at the service: neither replaces the other.
    QTest::newRow("first sync, words here and at the service: merge")
        << t << QDateTime() << false << false << SyncDirection::Merge;
    QTest::newRow("first sync, words added here and at the service: merge")
        << t << QDateTime() << true << false << SyncDirection::Merge;
    QTest::newRow("first sync, emptied here, words at the service: download")
        << t << QDateTime() << true << true << SyncDirection::Download;
    QTest::newRow("first sync, changed here, service has none: upload")
        << never << QDateTime() << true << false << SyncDirection::Upload;
    QTest::newRow("service dropped the list after our sync, words here: upload")
        << never << t << false << false << SyncDirection::Upload;
    QTest::newRow("times in other zones compare as instants")
        << QDateTime(QDate(2026, 12, 18), QTime(11, 0), QTimeZone(3600)) << t << false << false << SyncDirection::None;
    QTest::newRow("fractions of a second do not count")
        << t.addMSecs(400) << t << false << false << SyncDirection::None;
}

void TestSyncRules::merge_data()
{
    QTest::addColumn<QStringList>("service");
    QTest::addColumn<QStringList>("here");
    QTest::addColumn<QStringList>("merged");
    QTest::newRow("service first, then what only this installation has")
        << QStringList{u"a"_s, u"b"_s} << QStringList{u"c"_s, u"a"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("nothing at the service") << QStringList() << QStringList{u"x"_s, u"y"_s}
                                            << QStringList{u"x"_s, u"y"_s};
    QTest::newRow("the same entry twice here counts once")
        << QStringList{u"كتاب"_s} << QStringList{u"学习"_s, u"学习"_s, u"كتاب"_s} << QStringList{u"كتاب"_s, u"学习"_s};
    QTest::newRow("the key decides: same word, other meaning")
        << QStringList{u"word|one"_s} << QStringList{u"word|two"_s} << QStringList{u"word|one"_s};
}

void TestSyncRules::merge()
{
    QFETCH(QStringList, service);
    QFETCH(QStringList, here);
    QFETCH(QStringList, merged);
    const auto word = [](const QString &row) { return row.section(u'|', 0, 0); };
    QCOMPARE(QStringList(mergeSyncLists(QVector<QString>(service), QVector<QString>(here), word)), merged);
}

void TestSyncRules::direction()
{
    QFETCH(QDateTime, server);
    QFETCH(QDateTime, lastSynced);
    QFETCH(bool, changed);
    QFETCH(bool, localEmpty);
    QFETCH(SyncDirection, expected);
    QCOMPARE(decideSyncDirection({server, lastSynced, changed, localEmpty}), expected);
}

ZND_TEST_GUILESS_MAIN(TestSyncRules)
#include "tst_syncrules.moc"

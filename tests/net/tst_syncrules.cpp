#include "common/zndtest.h"
#include "syncrules.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SyncDirection)

class TestSyncRules : public QObject
{
    Q_OBJECT
private slots:
    void direction_data();
    void direction();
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
    QTest::newRow("emptied here: an empty list is uploaded") << t << t << true << true << SyncDirection::Upload;
    QTest::newRow("service newer, unchanged: merge (a download)") << t.addSecs(60) << t << false << false
                                                                 << SyncDirection::Merge;
    // Both changed: neither list replaces the other, whatever the clocks said.
    QTest::newRow("service newer, changed here: merge") << t.addSecs(3600) << t << true << false
                                                       << SyncDirection::Merge;
    QTest::newRow("service went back: union") << t.addSecs(-60) << t << false << false << SyncDirection::Union;
    QTest::newRow("first sync, words here, service has none: upload")
        << never << QDateTime() << false << false << SyncDirection::Upload;
    QTest::newRow("first sync, nothing anywhere: nothing") << never << QDateTime() << false << true << SyncDirection::None;
    QTest::newRow("first sync, a list at the service: union") << t << QDateTime() << false << true
                                                             << SyncDirection::Union;
    QTest::newRow("first sync, words here and at the service: union")
        << t << QDateTime() << true << false << SyncDirection::Union;
    // A service that knows this device but no longer holds the lists it shared: unlinked.
    QTest::newRow("no list after our sync: unlinked, nothing sent") << never << t << false << false
                                                                    << SyncDirection::Unlinked;
    QTest::newRow("no list after our sync, changed here: unlinked") << never << t << true << true
                                                                    << SyncDirection::Unlinked;
    QTest::newRow("times in other zones compare as instants")
        << QDateTime(QDate(2026, 12, 18), QTime(11, 0), QTimeZone(3600)) << t << false << false << SyncDirection::None;
    QTest::newRow("fractions of a second do not count")
        << t.addMSecs(400) << t << false << false << SyncDirection::None;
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

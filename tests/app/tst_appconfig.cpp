#include "common/zndtest.h"
#include "app/appconfig.h"

class TestAppConfig : public QObject
{
    Q_OBJECT
private slots:
    void deviceId_data();
    void deviceId();
};

void TestAppConfig::deviceId_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("id");
    QTest::newRow("first with address") << QStringList{QString(), QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("11:22:33:44:55:66")}
                                        << QStringLiteral("ZNDPC_001A2B3C4D5E");
    QTest::newRow("none") << QStringList{QString(), QString()} << QString();
    QTest::newRow("loopback zeros skipped") << QStringList{QStringLiteral("00:00:00:00:00:00"), QStringLiteral("AA:BB:CC:00:11:22")}
                                            << QStringLiteral("ZNDPC_AABBCC001122");
}

void TestAppConfig::deviceId()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, id);
    QCOMPARE(CAppConfig::DeviceIdFromAddresses(addresses), id);
}

ZND_TEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"

#include "common/zndtest.h"
#include "syncmerge.h"

using namespace Qt::StringLiterals;

// Rows are strings: the first letter is the key, the whole string the row ("b2" is "b"
// changed). A list is written as its rows joined by spaces.
class TestSyncMerge : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
};

namespace {
QVector<QString> rows(const QString &list)
{
    const QStringList parts = list.split(u' ', Qt::SkipEmptyParts);
    return QVector<QString>(parts.cbegin(), parts.cend());
}
} // namespace

void TestSyncMerge::rules_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("here");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("merged");
    QTest::newRow("first synchronisation: the union") << "" << "c a" << "a b" << "a b c";
    QTest::newRow("nothing changed") << "a b" << "a b" << "a b" << "a b";
    QTest::newRow("added on each side") << "a" << "a c" << "a d" << "a d c";
    QTest::newRow("added on both with one key: here's") << "" << "a2" << "a3" << "a2";
    QTest::newRow("deleted here, unchanged there") << "a b" << "a" << "a b" << "a";
    QTest::newRow("deleted there, unchanged here") << "a b" << "a b" << "a" << "a";
    QTest::newRow("deleted here, changed there") << "a" << "" << "a2" << "";
    QTest::newRow("changed here, deleted there") << "a" << "a2" << "" << "";
    QTest::newRow("changed here only") << "a b" << "a2 b" << "a b" << "a2 b";
    QTest::newRow("changed there only") << "a b" << "a b" << "a3 b" << "a3 b";
    QTest::newRow("changed on both: here's") << "a" << "a2" << "a3" << "a2";
    QTest::newRow("cleared here, added there") << "a b" << "" << "a b c" << "c";
    QTest::newRow("the service's order") << "a b" << "b a" << "a b" << "a b";
    QTest::newRow("all at once") << "a b" << "a b2 c" << "b d" << "b2 d c";
}

void TestSyncMerge::rules()
{
    QFETCH(QString, base);
    QFETCH(QString, here);
    QFETCH(QString, service);
    QFETCH(QString, merged);
    const QVector<QString> out = mergeThreeWay(
        rows(base), rows(here), rows(service), [](const QString &r) { return r.left(1); },
        [](const QString &a, const QString &b) { return a == b; });
    QCOMPARE(QStringList(out.cbegin(), out.cend()).join(u' '), merged);
}

ZND_TEST_GUILESS_MAIN(TestSyncMerge)
#include "tst_syncmerge.moc"

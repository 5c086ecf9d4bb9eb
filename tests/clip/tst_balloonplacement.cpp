// Where the balloon goes for a point on a screen: arrow side, margins, position, body.
#include "common/zndtest.h"
#include "clip/balloonplacement.h"

class TestBalloonPlacement : public QObject
{
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void tallBalloon_data();
    void tallBalloon();
};

void TestBalloonPlacement::place_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("arrowTop");
    QTest::addColumn<bool>("arrowLeft");
    QTest::addColumn<QPoint>("pos");

    // Size hint 200x80 before the margins, 208x104 after them (4+4, 21+3 or 3+21).
    const QRect primary(0, 0, 800, 800);
    QTest::newRow("middle: below and right of the point")
        << QPoint(100, 100) << primary << true << true << QPoint(82, 100);
    QTest::newRow("bottom-right corner: above and left, 2 px inside the right edge")
        << QPoint(799, 799) << primary << false << false << QPoint(589, 695);
    QTest::newRow("near the bottom: above the point")
        << QPoint(100, 750) << primary << false << true << QPoint(82, 646);
    QTest::newRow("near the right: left of the point")
        << QPoint(700, 100) << primary << true << false << QPoint(510, 100);
    QTest::newRow("near the left edge: kept 2 px inside")
        << QPoint(5, 100) << primary << true << true << QPoint(2, 100);
    // The margins count: a balloon that would fit only without them goes the other way.
    QTest::newRow("height just fits: below")
        << QPoint(100, 696) << primary << true << true << QPoint(82, 696);
    QTest::newRow("height one short: above")
        << QPoint(100, 697) << primary << false << true << QPoint(82, 593);
    QTest::newRow("width just fits: right")
        << QPoint(610, 100) << primary << true << true << QPoint(592, 100);
    QTest::newRow("width one short: left")
        << QPoint(611, 100) << primary << true << false << QPoint(421, 100);
    // Screens away from the desktop's origin are judged by their own edges.
    QTest::newRow("second screen to the right")
        << QPoint(900, 100) << QRect(800, 0, 800, 800) << true << true << QPoint(882, 100);
    QTest::newRow("second screen below")
        << QPoint(100, 900) << QRect(0, 800, 800, 800) << true << true << QPoint(82, 900);
    QTest::newRow("screen left of the origin: stays on it")
        << QPoint(-20, 100) << QRect(-800, 0, 800, 800) << true << false << QPoint(-211, 100);
}

void TestBalloonPlacement::place()
{
    QFETCH(QPoint, point);
    QFETCH(QRect, screen);
    QFETCH(bool, arrowTop);
    QFETCH(bool, arrowLeft);
    QFETCH(QPoint, pos);

    const BalloonSide side = ChooseBalloonSide(point, screen, QSize(200, 80));
    QCOMPARE(side.arrowTop, arrowTop);
    QCOMPARE(side.arrowLeft, arrowLeft);
    QCOMPARE(side.margins, arrowTop ? QMargins(4, 21, 4, 3) : QMargins(4, 3, 4, 21));

    const QSize size(200 + side.margins.left() + side.margins.right(),
                     80 + side.margins.top() + side.margins.bottom());
    const BalloonGeometry g = PlaceBalloon(point, screen, side, size);
    QCOMPARE(g.pos, pos);
    QCOMPARE(g.body, arrowTop ? QRect(QPoint(0, 18), QPoint(207, 103))
                              : QRect(QPoint(0, 0), QPoint(207, 85)));

    // The whole balloon stays on the screen of the point.
    QVERIFY(screen.contains(QRect(g.pos, size)));
    // Unless an edge pushed it aside, the arrow's tip is at the point (within the
    // outline's pixel).
    const int tipX = g.pos.x() + (arrowLeft ? 18 : g.body.right() - 18);
    const int tipY = g.pos.y() + (arrowTop ? g.body.top() - 18 : g.body.bottom() + 18);
    QVERIFY(qAbs(tipY - point.y()) <= 1);
    if (g.pos.x() != screen.left() + 2 && g.pos.x() != screen.right() - size.width() - 2)
        QVERIFY2(qAbs(tipX - point.x()) <= 1, qPrintable(QString::number(tipX)));
}

// A balloon taller than the room on either side of the point goes where there is
// more room and slides onto the screen: its top (title, close button) always shows.
void TestBalloonPlacement::tallBalloon_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("height"); // the size hint's height before the margins
    QTest::addColumn<bool>("arrowTop");
    QTest::addColumn<int>("y");
    const int capped = MaxBalloonBodyHeight(QRect(0, 0, 1280, 900), 24); // 872
    QTest::newRow("capped body, point in the upper half: below, pushed up")
        << QPoint(600, 300) << capped << true << 4;
    QTest::newRow("capped body, point in the lower half: above, held at the top")
        << QPoint(600, 700) << capped << false << 0;
    QTest::newRow("fits above only") << QPoint(600, 800) << 500 << false << 276;
    QTest::newRow("fits below only") << QPoint(600, 50) << 500 << true << 50;
    QTest::newRow("taller than the screen: the top edge wins") << QPoint(600, 450) << 1070 << true << 0;
}

void TestBalloonPlacement::tallBalloon()
{
    QFETCH(QPoint, point);
    QFETCH(int, height);
    QFETCH(bool, arrowTop);
    QFETCH(int, y);
    const QRect screen(0, 0, 1280, 900);
    const BalloonSide side = ChooseBalloonSide(point, screen, QSize(300, height));
    QCOMPARE(side.arrowTop, arrowTop);
    const QSize size(308, height + 24);
    const BalloonGeometry g = PlaceBalloon(point, screen, side, size);
    QCOMPARE(g.pos.y(), y);
    QCOMPARE(g.slid, y != (arrowTop ? point.y() : point.y() - size.height()));
    if (size.height() <= screen.height())
        QVERIFY(screen.contains(QRect(g.pos, size)));
    QCOMPARE(MaxBalloonBodyHeight(QRect(0, 0, 1280, 900), 60), 836);
    QCOMPARE(MaxBalloonBodyHeight(QRect(0, 0, 100, 50), 60), 0);
}

ZND_TEST_GUILESS_MAIN(TestBalloonPlacement)
#include "tst_balloonplacement.moc"

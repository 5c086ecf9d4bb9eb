// Where the balloon goes for a point on a screen: arrow side, margins, position, body.
#include "common/zndtest.h"
#include "balloonplacement.h"

class TestBalloonPlacement : public QObject
{
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void tallBalloon_data();
    void tallBalloon();
    void pointerAttends_data();
    void pointerAttends();
};

void TestBalloonPlacement::place_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("arrowTop");
    QTest::addColumn<bool>("arrowLeft");
    QTest::addColumn<QPoint>("pos");

    // Size hint 200x80 before the margins, 208x104 after them (4+4, 21+3 or 3+21). The
    // arrow's tip is 22 px below the pointer or 4 px above it.
    const QRect primary(0, 0, 800, 800);
    QTest::newRow("middle: below and right of the pointer")
        << QPoint(100, 100) << primary << true << true << QPoint(82, 122);
    QTest::newRow("bottom-right corner: above and left, 2 px inside the right edge")
        << QPoint(799, 799) << primary << false << false << QPoint(589, 691);
    QTest::newRow("near the bottom: above the pointer")
        << QPoint(100, 750) << primary << false << true << QPoint(82, 642);
    QTest::newRow("near the right: left of the pointer")
        << QPoint(700, 100) << primary << true << false << QPoint(510, 122);
    QTest::newRow("near the left edge: kept 2 px inside")
        << QPoint(5, 100) << primary << true << true << QPoint(2, 122);
    // The margins and the pointer's room count: a balloon that would fit only without
    // them goes the other way.
    QTest::newRow("height just fits: below")
        << QPoint(100, 674) << primary << true << true << QPoint(82, 696);
    QTest::newRow("height one short: above")
        << QPoint(100, 675) << primary << false << true << QPoint(82, 567);
    QTest::newRow("width just fits: right")
        << QPoint(610, 100) << primary << true << true << QPoint(592, 122);
    QTest::newRow("width one short: left")
        << QPoint(611, 100) << primary << true << false << QPoint(421, 122);
    // Screens away from the desktop's origin are judged by their own edges.
    QTest::newRow("second screen to the right")
        << QPoint(900, 100) << QRect(800, 0, 800, 800) << true << true << QPoint(882, 122);
    QTest::newRow("second screen below")
        << QPoint(100, 900) << QRect(0, 800, 800, 800) << true << true << QPoint(82, 922);
    QTest::newRow("screen left of the origin: stays on it")
        << QPoint(-20, 100) << QRect(-800, 0, 800, 800) << true << false << QPoint(-211, 122);
}

namespace {
// The mouse pointer's picture around its hot spot.
QRect pointerBox(const QPoint &p)
{
    return QRect(QPoint(p.x(), p.y() - Balloon::kPointerAbove + 1), QPoint(p.x() + 11, p.y() + Balloon::kPointerBelow - 1));
}
} // namespace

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

    // The whole balloon stays on the screen of the point, beside the pointer, never over it.
    QVERIFY(screen.contains(QRect(g.pos, size)));
    QVERIFY(!QRect(g.pos, size).intersects(pointerBox(point)));
    // Unless an edge pushed it aside, the arrow's tip is just below or above the pointer
    // (within the outline's pixel).
    const int tipX = g.pos.x() + (arrowLeft ? 18 : g.body.right() - 18);
    const int tipY = g.pos.y() + (arrowTop ? g.body.top() - 18 : g.body.bottom() + 18);
    QVERIFY(qAbs(tipY - (arrowTop ? point.y() + 22 : point.y() - 4)) <= 1);
    if (g.pos.x() != screen.left() + 2 && g.pos.x() != screen.right() - size.width() - 2)
        QVERIFY2(qAbs(tipX - point.x()) <= 1, qPrintable(QString::number(tipX)));
}

// The body is capped to a third of the screen: anywhere on it the balloon fits beside
// the pointer. Only a taller one (not made by the program) goes where there is more room
// and slides onto the screen, its top (title, close button) always showing.
void TestBalloonPlacement::tallBalloon_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("height"); // the size hint's height before the margins
    QTest::addColumn<bool>("arrowTop");
    QTest::addColumn<int>("y");
    const int capped = MaxBalloonBodyHeight(QRect(0, 0, 1280, 900), 24); // 276
    QTest::newRow("capped, pointer in the upper half: below") << QPoint(600, 300) << capped << true << 322;
    QTest::newRow("capped, pointer in the lower half: above") << QPoint(600, 700) << capped << false << 396;
    QTest::newRow("capped, pointer at the bottom edge: above") << QPoint(600, 899) << capped << false << 595;
    QTest::newRow("capped, pointer at the top edge: below") << QPoint(600, 0) << capped << true << 22;
    QTest::newRow("fits above only") << QPoint(600, 800) << 500 << false << 272;
    QTest::newRow("fits below only") << QPoint(600, 50) << 500 << true << 72;
    QTest::newRow("taller than the screen: the top edge wins") << QPoint(600, 450) << 1070 << false << 0;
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
    QCOMPARE(g.slid, y != (arrowTop ? point.y() + 22 : point.y() - 4 - size.height()));
    if (size.height() <= screen.height())
        QVERIFY(screen.contains(QRect(g.pos, size)));
    if (size.height() <= screen.height() / 3)
        QVERIFY(!QRect(g.pos, size).intersects(pointerBox(point)));
    QCOMPARE(MaxBalloonBodyHeight(QRect(0, 0, 1280, 900), 60), 240);
    QCOMPARE(MaxBalloonBodyHeight(QRect(0, 0, 1024, 600), 60), 140);
    QCOMPARE(MaxBalloonBodyHeight(QRect(0, 0, 100, 50), 60), 0);
}

// The balloon stays while the pointer is on it, near it, or still at the spot it popped
// up for; anywhere else it goes soon.
void TestBalloonPlacement::pointerAttends_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<bool>("attends");
    QTest::newRow("at the spot") << QPoint(100, 100) << true;
    QTest::newRow("a little off the spot") << QPoint(115, 110) << true;
    QTest::newRow("on the balloon") << QPoint(200, 200) << true;
    QTest::newRow("just beside the balloon") << QPoint(300, 200) << true;
    QTest::newRow("away, above") << QPoint(100, 40) << false;
    QTest::newRow("away, far") << QPoint(700, 700) << false;
}

void TestBalloonPlacement::pointerAttends()
{
    QFETCH(QPoint, cursor);
    QFETCH(bool, attends);
    QCOMPARE(PointerAttendsBalloon(cursor, QRect(82, 122, 208, 104), QPoint(100, 100)), attends);
}

ZND_TEST_GUILESS_MAIN(TestBalloonPlacement)
#include "tst_balloonplacement.moc"

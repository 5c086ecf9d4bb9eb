#include "balloonplacement.h"

#include <algorithm>

using namespace Balloon;

BalloonSide ChooseBalloonSide(const QPoint &p, const QRect &screen, const QSize &hint)
{
    BalloonSide side;
    // Judged with the size the balloon will have once its margins are set (they add
    // the arrow's room and the frame), and from the screen's own corner, so that the
    // balloon fits on the screen of the point, also one away from the desktop's origin.
    const int width = hint.width() + kMarginSide * 2;
    const int height = hint.height() + kMarginNear + kMarginFar;
    const int x = p.x() - screen.left();
    const int roomBelow = screen.bottom() + 1 - (p.y() + kPointerBelow);
    const int roomAbove = p.y() - kPointerAbove - screen.top();
    side.arrowTop = height <= roomBelow || (height > roomAbove && roomBelow >= roomAbove);
    side.arrowLeft = x - kArrowOffset + width <= screen.width();
    side.margins = side.arrowTop ? QMargins(kMarginSide, kMarginFar, kMarginSide, kMarginNear)
                                 : QMargins(kMarginSide, kMarginNear, kMarginSide, kMarginFar);
    return side;
}

BalloonGeometry PlaceBalloon(const QPoint &p, const QRect &screen, const BalloonSide &side,
                             const QSize &size)
{
    BalloonGeometry g;
    g.side = side;
    const int right = size.width() - 1;
    if (side.arrowTop)
        g.body = QRect(QPoint(0, kArrowHeight), QPoint(right, size.height() - 1));
    else
        g.body = QRect(QPoint(0, 0), QPoint(right, size.height() - 1 - kArrowHeight));

    int x;
    if (side.arrowLeft)
        x = std::max(p.x() - kArrowOffset, screen.left() + kScreenGap);
    else
        x = std::min(p.x() - size.width() + kArrowOffset,
                     screen.right() - size.width() - kScreenGap);
    const int wanted = side.arrowTop ? p.y() + kPointerBelow : p.y() - kPointerAbove - size.height();
    int y = wanted;
    // A balloon taller than the room on its side slides onto the screen rather than
    // leaving its title and close button off it; the top edge wins over the bottom.
    y = std::min(y, screen.bottom() + 1 - size.height());
    y = std::max(y, screen.top());
    g.slid = y != wanted;
    g.pos = QPoint(x, y);
    return g;
}

int MaxBalloonBodyHeight(const QRect &screen, int chrome)
{
    return std::max(0, screen.height() / 3 - chrome);
}

bool PointerAttendsBalloon(const QPoint &cursor, const QRect &balloon, const QPoint &anchor)
{
    constexpr int kNear = 12;  // around the balloon
    constexpr int kSpot = 24;  // around the spot it popped up for
    if (balloon.adjusted(-kNear, -kNear, kNear, kNear).contains(cursor))
        return true;
    return (cursor - anchor).manhattanLength() <= 2 * kSpot;
}

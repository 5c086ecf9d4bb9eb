#include "clip/balloonplacement.h"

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
    const int y = p.y() - screen.top();
    const int x = p.x() - screen.left();
    side.arrowTop = y + height <= screen.height();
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
    const int y = side.arrowTop ? p.y() : p.y() - size.height();
    g.pos = QPoint(x, y);
    return g;
}

#pragma once
// Where the balloon popup goes: which side its arrow is on, its content margins, its
// top-left corner on the screen and the rectangle of its body. Pure arithmetic, so that
// the placing can be checked without a window.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Shape constants of the balloon, in pixels.
namespace Balloon {
constexpr int kArrowHeight = 18;
constexpr int kArrowOffset = 18;
constexpr int kArrowWidth = 18;
constexpr int kCornerRadius = 7;
constexpr int kOutlineWidth = 1;
constexpr int kScreenGap = 2;
// Content margins: the sides, the edge away from the arrow, the arrow's edge.
constexpr int kMarginSide = 4;
constexpr int kMarginNear = 3;
constexpr int kMarginFar = 3 + kArrowHeight;
}

struct BalloonSide
{
    bool arrowTop = true;   // arrow on the top edge, balloon below the point
    bool arrowLeft = true;  // arrow near the left edge, balloon to the right of the point
    QMargins margins;       // content margins that leave room for the arrow
};

struct BalloonGeometry
{
    BalloonSide side;
    QPoint pos;  // top-left corner in screen coordinates
    QRect body;  // the rounded body in widget coordinates (the arrow lies outside it)
    bool slid = false; // moved up or down to stay on the screen: the arrow would point elsewhere
};

// Chooses the arrow's side for point `p` on `screen` from the balloon's size `hint`
// before its margins are set: the arrow on top (balloon below the point) when the
// balloon, margins included, fits above the screen's bottom edge, else at the bottom
// (a balloon that fits on neither side goes where the screen leaves more room);
// at the left (balloon right of the point) when it fits before the right edge.
//   p (100,100), screen 0,0 800x800, hint 200x80 -> top, left, margins (4,21,4,3)
//   p (799,799), same screen and hint           -> bottom, right, margins (4,3,4,21)
BalloonSide ChooseBalloonSide(const QPoint &p, const QRect &screen, const QSize &hint);

// Places a balloon of size `size` (the size hint once the margins of `side` are set)
// so that its arrow tip sits next to `p`, kept 2 px inside the screen's left or right
// edge on the side away from the arrow, and moved up or down as far as it takes to
// stay on the screen (the arrow then points beside `p`).
BalloonGeometry PlaceBalloon(const QPoint &p, const QRect &screen, const BalloonSide &side,
                             const QSize &size);

// The tallest a balloon's scrolling body may be on `screen` (its available area) when
// the rest of the balloon (title row, margins, arrow) takes `chrome` pixels: the whole
// balloon then stays 2 px inside the screen's top and bottom edges.
//   screen 1280x900, chrome 60 -> 836
int MaxBalloonBodyHeight(const QRect &screen, int chrome);

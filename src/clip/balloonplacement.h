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
// The balloon keeps clear of the mouse pointer (and of the text under it): its arrow's
// tip sits this far below the pointer's hot spot (the pointer's own height), or this far
// above it.
constexpr int kPointerBelow = 22;
constexpr int kPointerAbove = 4;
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

// Chooses the arrow's side for the pointer at `p` on `screen` from the balloon's size
// `hint` before its margins are set: the arrow on top (balloon below the pointer) when
// the balloon, margins included, fits between the pointer and the screen's bottom edge,
// else at the bottom (a balloon that fits on neither side goes where the screen leaves
// more room); at the left (balloon right of the point) when it fits before the right edge.
//   p (100,100), screen 0,0 800x800, hint 200x80 -> top, left, margins (4,21,4,3)
//   p (799,799), same screen and hint           -> bottom, right, margins (4,3,4,21)
BalloonSide ChooseBalloonSide(const QPoint &p, const QRect &screen, const QSize &hint);

// Places a balloon of size `size` (the size hint once the margins of `side` are set)
// beside the pointer at `p`, never over it: its arrow tip kPointerBelow below `p` (or
// kPointerAbove above it), kept 2 px inside the screen's left or right edge on the side
// away from the arrow, and moved up or down as far as it takes to stay on the screen
// (only a balloon taller than the room on both sides does that).
//   p (100,100), screen 0,0 800x800, size 208x104, top/left -> pos (82,122)
BalloonGeometry PlaceBalloon(const QPoint &p, const QRect &screen, const BalloonSide &side,
                             const QSize &size);

// The tallest a balloon's scrolling body may be on `screen` (its available area) when
// the rest of the balloon (title row, margins, arrow) takes `chrome` pixels: the whole
// balloon is at most a third of the screen's height, so that it stays compact and
// always fits beside the pointer.
//   screen 1280x900, chrome 60 -> 240;  screen 1024x600, chrome 60 -> 140
int MaxBalloonBodyHeight(const QRect &screen, int chrome);

// Whether the pointer at `cursor` still attends to the balloon at `balloon` (screen
// coordinates) that popped up for the pointer at `anchor`: over the balloon or near it,
// or still near the spot where it popped up. The balloon goes soon after this turns false.
//   (cursor 110,105; balloon 82,122 208x104; anchor 100,100) -> true
//   (cursor 600,600; same)                                    -> false
bool PointerAttendsBalloon(const QPoint &cursor, const QRect &balloon, const QPoint &anchor);

#pragma once
// What the main window keeps between runs besides the settings of CAppConfig: the
// result page's zoom and the window's size and place (group "Normal" of the same
// store), and the rule of its browser-like history buttons.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace WindowState {

// The result page's zoom factor: 1.0 at first, steps of 0.1, kept within 0.5 .. 3.0.
constexpr double kZoomStep = 0.1;
//   0.2 -> 0.5;  1.25 -> 1.25;  9 -> 3.0;  NaN -> 1.0
double ClampZoom(double factor);
// The stored zoom ("Normal/Zoom"), clamped; storing clamps too.
double Zoom();
void SetZoom(double factor);

// The window's saved geometry ("Normal/Geometry"), empty before the first save.
QByteArray Geometry();
void SetGeometry(const QByteArray &geometry);

// The history row that back (`direction` +1, toward older words) or forward (-1,
// toward newer ones) goes to from row `cursor` of `newestFirst` (-1: not walked yet,
// the word shown is the newest), stepping over rows of the word `shown`; -1 when the
// button has nowhere to go (it is then disabled).
//   ([c,b,a], -1, +1, "c") -> 1;  ([c,b,a], 1, +1, "b") -> 2;  ([c,b,a], 2, +1, "a") -> -1
//   ([c,b,a], 2, -1, "a") -> 1;   ([c,b,a], -1, -1, "c") -> -1
int NextHistoryIndex(const QStringList &newestFirst, int cursor, int direction, const QString &shown);

} // namespace WindowState

#include "windowstate.h"

#include <algorithm>
#include <cmath>

#include "settingsstore.h"

namespace WindowState {
double ClampZoom(double factor)
{
    if (std::isnan(factor))
        return 1.0;
    // Rounded to hundredths, so that repeated steps never drift.
    return std::clamp(std::round(factor * 100.0) / 100.0, 0.5, 3.0);
}

double Zoom()
{
    return ClampZoom(SettingsStore::Zoom(1.0));
}

void SetZoom(double factor)
{
    SettingsStore::SetZoom(ClampZoom(factor));
}

QByteArray Geometry()
{
    return SettingsStore::Geometry();
}

void SetGeometry(const QByteArray &geometry)
{
    SettingsStore::SetGeometry(geometry);
}

int NextHistoryIndex(const QStringList &newestFirst, int cursor, int direction, const QString &shown)
{
    const int size = int(newestFirst.size());
    int i = cursor + (direction > 0 ? 1 : -1);
    if (cursor < 0 && direction < 0)
        return -1; // nothing newer than the word just looked up
    while (i >= 0 && i < size && newestFirst.at(i) == shown)
        i += direction > 0 ? 1 : -1;
    return (i >= 0 && i < size) ? i : -1;
}

} // namespace WindowState

#pragma once
// The stroke-order block of a word's result page.

#include <functional>

#include <QByteArray>
#include <QString>

// A word of at most this many Chinese characters gets the block.
inline constexpr int kMaxStrokeWordLength = 4;

// For a single Chinese character, a box that draws its strokes one after another (again
// on a click); for a word of two to four Chinese characters, a box per character that
// writes it on a click. `dataOf` gives a character's stroke data (StrokeDataOf); a
// character without data gets no box; no box at all, or any other word: "".
// The data travels in a data-strokes attribute, escaped; the page's script draws it.
//   ("书", data) -> "<div class=strokes_block>...<div class=\"strokes\" data-auto=\"1\" ...></div>..."
QString StrokeOrderBlock(const QString &word, const std::function<QByteArray(const QString &)> &dataOf,
                         const QString &title, const QString &hint);

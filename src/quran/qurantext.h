#pragma once
// The Quran text as the program stores, searches and shows it.
//
// Every content column of the quran table is scrambleText(..., kQuranKey, ..., Shift);
// content_arnos holds quranSearchForm() of the Arabic text, and a search pattern is
// folded the same way before it is encoded, so that both sides meet exactly:
//   quranSearchForm(u"ٱلۡكِتَٰبُ")  -> u"الكتاب"   (wasla and superscript alef -> alef)
//   quranSearchForm(u"  كِتَابٌ ")  -> u"كتاب"
//   quranSearchForm(u"Lord  of ")   -> u"Lord of"
//   quranDisplayText(u"هُدٗى")      -> the same word with U+08F0 (open fathatan)

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Quran {
// Part of the stored data format: the key every quran column was encoded with.
inline constexpr quint16 kQuranKey = 0x5c2b;
}

// Arabic search form: every Quranic mark (harakat, U+0610-U+061A, U+0653-U+065F,
// U+06D6-U+06ED, U+08D3-U+08FF) and tatweel removed; superscript alef, alef wasla and
// the hamza/madda alef forms turned into plain alef; white space collapsed and trimmed.
// Text of other scripts passes through with only its white space collapsed.
[[nodiscard]] QString quranSearchForm(const QString &text);

// The text as it is drawn: the three code points the Uthmani source uses for open
// tanween (U+0657, U+065E, U+0656) become the open tanween forms the fonts draw
// (U+08F0, U+08F1, U+08F2).
[[nodiscard]] QString quranDisplayText(const QString &text);

// Stored (scrambled) form of a text and back.
[[nodiscard]] QString encodeQuranText(const QString &text);
[[nodiscard]] QString decodeQuranText(const QString &stored);
// The same for the stored text read as its UTF-8 bytes (a column cast to a blob, which
// spares SQLite the conversion to UTF-16); the same result as decoding the text.
[[nodiscard]] QString decodeQuranText(const QByteArray &storedUtf8);

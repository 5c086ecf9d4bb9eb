#pragma once
// Latin-to-Arabic key map of the word input.

#include <QString>

// The text that a typed character gives with Arabic input on: one or two characters
// from the map for 32..126 (17 of them, such as space, '+', '-' and '=', keep their own
// character), and the character itself for anything outside 32..126.
//   MapArabicKey('s') == "\u0633"   MapArabicKey('b') == "\u0644\u0627"
//   MapArabicKey('(') == ")"         MapArabicKey(QChar(0x00e9)) == "\u00e9"
QString MapArabicKey(QChar typed);

// The map as a tool tip shows it, an HTML table: one key and its letter per pair of
// cells for the letter keys a-z, then the shifted keys that give another letter, six
// pairs to a row; a vowel mark on a dotted circle.
//   starts "<table ...><tr><td align="right"><b>a</b></td><td dir="rtl">ش</td>..."
QString ArabicKeyMapText();

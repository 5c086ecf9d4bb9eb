#pragma once
// Latin-to-Arabic key map of the word input.

#include <QString>

// The text that a typed character gives with Arabic input on: one or two characters
// from the map for 32..126 (17 of them, such as space, '+', '-' and '=', keep their own
// character), and the character itself for anything outside 32..126.
//   MapArabicKey('s') == "\u0633"   MapArabicKey('b') == "\u0644\u0627"
//   MapArabicKey('(') == ")"         MapArabicKey(QChar(0x00e9)) == "\u00e9"
QString MapArabicKey(QChar typed);

// The map as a tool tip shows it: one "key  letter" pair per letter key a-z, then the
// shifted keys that give another letter, several pairs to a line.
//   starts "a ش   b لا   c ؤ ..."
QString ArabicKeyMapText();

#pragma once
// Latin-to-Arabic key map of the word input.

#include <QString>

// The text a typed character (32..126) produces with Arabic input on; an empty
// text for characters outside the map.
QString MapArabicKey(QChar typed);

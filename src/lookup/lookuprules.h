#pragma once
// Plain rules of the lookup flow, called by the main window's slots and by tests.

#include <QString>

// The working copy of a typed text: Arabic loses its harakat, other non-Chinese text
// is lower-cased, Chinese stays as typed.
//   "Apple" -> "apple";  "كِتَابٌ" -> "كتاب";  "书" -> "书"
QString normaliseTypedText(const QString &text);

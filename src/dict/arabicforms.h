#pragma once
// Forms of an Arabic word with its attached prefixes taken off, for lookups that try the
// bare word when the whole word is not indexed.

#include <QString>
#include <QStringList>

// The attached prefixes are an optional conjunction (و ف), an optional preposition (ب ك ل)
// and an optional article (ال), in that order; ل before ال is written لل. The stems come
// fewest letters removed first, each at least two letters, without repeats. Vowel marks
// are ignored. A word with no such prefix, or not Arabic, gives an empty list.
//   "والكتاب" -> {"الكتاب", "كتاب"}
//   "للكتاب"  -> {"لكتاب", "كتاب"}
//   "book"    -> {}
[[nodiscard]] QStringList arabicPrefixStems(const QString &word);

#pragma once
// Script helpers shared by lookup, display, import and translation: which script a
// text is in, its direction, word characters, Arabic vowel marks. All pure.

#include <QString>

enum ScriptKind : int {
    ScriptArabic = 0,
    ScriptChinese = 1,
    ScriptOther = 2,
};

// Script of the first non-blank character: U+0600-U+06FF Arabic, U+4E00-U+9FFF Chinese, else other.
[[nodiscard]] ScriptKind classifyScript(const QString &text);

// Removes the eight harakat U+064B-U+0652 in place and returns the result.
QString &removeArabicDiacritics(QString &text);

[[nodiscard]] bool isWordChar(QChar c);
// "--كتاب!" -> "كتاب"; "123 ..." -> ""
[[nodiscard]] QString trimNonWordChars(const QString &text);
// "rtl" when the trimmed text ends in an Arabic character, else "ltr".
[[nodiscard]] QString textDirection(const QString &text);

// Direction of a text as a browser's dir="auto" finds it: "rtl" or "ltr" after its
// first strongly directional character (Arabic and Hebrew letters are right to left,
// Latin and Chinese left to right). HTML tags and character references are skipped;
// a text with no such character (digits, punctuation, empty) gets `fallback`.
//   "1. a written work" -> "ltr";  "<b>1.</b> كتاب" -> "rtl";  "2024" -> fallback
[[nodiscard]] QString autoDirection(const QString &text, const QString &fallback = QStringLiteral("ltr"));

#pragma once

#include <QString>

// Decodes the character references of a text whose tags are already gone: numeric ones
// (decimal and hexadecimal, valid code points only) and amp, lt, gt, quot, apos, nbsp.
// An unknown or invalid reference stays as it stands.
QString DecodeHtmlReferences(const QString &text);

// Plain text as HTML: markup characters escaped, line breaks as <br>.
//   "a<b\nc" -> "a&lt;b<br>c"
QString PlainTextToHtml(const QString &text);

#pragma once

#include <QString>
#include <QStringView>

// Decodes the character references of a text whose tags are already gone: numeric ones
// (decimal and hexadecimal, valid code points only) and amp, lt, gt, quot, apos, nbsp.
// An unknown or invalid reference stays as it stands.
QString DecodeHtmlReferences(const QString &text);

// Plain text as HTML: markup characters escaped, line breaks as <br>.
//   "a<b\nc" -> "a&lt;b<br>c"
QString PlainTextToHtml(const QString &text);

// Escapes the three characters that would change the meaning of source text put into the
// HTML fields of an entry: "a<b & c>" -> "a&lt;b &amp; c&gt;". Quotes stay as they are.
QString escapeHtmlText(QStringView text);

// Separator of the lines of an entry's description and examples. The line feed after the
// tag keeps the lines apart as words once the tag is stripped for the index.
inline constexpr QStringView kLineBreak = u"<br>\n";

#pragma once
// Making the HTML of another program's dictionary entry safe and self-contained for the
// result page, where every entry's HTML is put side by side into one element.
//
// Kept: the tags of text formatting, lists and tables, with their class, style (without
// "url(", "expression" or "@import"), colour, size, alignment, direction and title
// attributes. Dropped with their content: script, style, head, title, iframe, object,
// embed, form parts, svg and the like. Dropped alone (content kept): unknown tags,
// comments, every "on…" attribute and every id (the page has ids of its own). A link
// keeps its text; its target becomes the page's look-up link for a link to a headword
// ("entry://word", "bword://word", a bare word), and goes away for any other target
// (web addresses, sounds, anchors). An image stays only with an inline "data:image/"
// source: nothing loads from outside. Open elements are closed at the end, and an end
// tag without its start tag is dropped, so one entry never changes the next.
//   "<b onclick=x()>a</b><script>y()</script><a href=\"entry://b c\">b c</a><div>"
//     -> "<b>a</b><a href=\"app://word?w=b%20c\">b c</a><div></div>"

#include <QString>
#include <QStringView>

// The page's look-up link for a word: "app://word?w=" and the word percent-encoded.
[[nodiscard]] QString WordLookupLink(const QString &word);

// The cleaned HTML (above).
[[nodiscard]] QString CleanEntryHtml(QStringView html);

// The cleaned HTML of at most `limit` UTF-16 units: a longer text is cut at a tag boundary
// (or a line end) and its open elements closed.
[[nodiscard]] QString CleanEntryHtml(QStringView html, qsizetype limit);

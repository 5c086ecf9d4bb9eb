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

// Whether html is plain markup that the page may take as it stands: every tag a
// formatting tag (no link, image or anything loading, running or taking input), with
// at most class, dir, lang and layout attributes whose values are plain words, and no
// comment. A conservative test (false whenever unsure), cheaper than cleaning: the
// markup our own importers write passes it.
[[nodiscard]] bool IsPlainEntryHtml(QStringView html);

// An entry's own HTML for the page: as it stands when IsPlainEntryHtml, else cleaned
// (CleanEntryHtml). Data files of the older layout and files from elsewhere were never
// cleaned when they were written.
[[nodiscard]] QString PageEntryHtml(const QString &html);

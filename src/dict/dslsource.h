#pragma once
// ABBYY Lingvo DSL dictionaries (".dsl", or dictzip/gzip ".dsl.dz"): text in UTF-16LE or
// UTF-16BE with its byte order mark, or UTF-8. A header of "#NAME", "#INDEX_LANGUAGE",
// "#CONTENTS_LANGUAGE" lines (values in double quotes) comes first; then cards: one or more
// headword lines, then the lines of the body, each beginning with a blank. "{{…}}" is a
// comment. In a headword, "{…}" is an unsorted part: shown, not indexed ("{to }go" is found
// as "go"). A backslash makes the next character plain ("\[" is "["); "~" in the body is
// the headword.
//
// The body's markup becomes HTML: [b] [i] [u] [sup] [sub] ['] as the same formatting,
// [c] and [c colour] colour, [p] a label, [m] and [m1]…[m9] an indented line, [trn]
// [!trs] [*] [lang] spans, [ex] an example, [com] a comment, [t] the transcription (the
// first one is the entry's phonetic instead), [ref]…[/ref] and <<…>> links that look the word
// up, [url]…[/url] and the media of [s]…[/s] as text. Unknown tags are dropped.

#include "foreigndict.h"

// The entries of the DSL file at path, one per headword of each card, with the card's
// description. A card without a body is counted in skipped; a cut ".dsl.dz" gives the
// cards before the cut, the one it cut counted in skipped. A file that does not begin
// with its "#" header is refused (NotDictionary).
// With a sink, the entries go to it as they are read (foreigndict.h): the file is read
// piece by piece and never held whole.
[[nodiscard]] ForeignDict ReadDsl(const QString &path, const ForeignEntrySink &sink = {});

// The same on the bytes of a file (its text, not compressed); `name` names it in messages.
// cut: the text ends where the file was cut, so its last card is left out (and counted).
[[nodiscard]] ForeignDict ParseDsl(QByteArray bytes, const QString &name, bool cut = false,
                                   const ForeignEntrySink &sink = {});

#pragma once
// StarDict dictionaries, versions 2.4.2 and 3.0.0: the ".ifo" names the dictionary
// ("bookname", "wordcount", "synwordcount", "idxfilesize", "idxoffsetbits",
// "sametypesequence"); beside it the ".idx" (or ".idx.gz") lists each headword (UTF-8,
// ending in a zero byte) with the offset (32 or 64 bits) and size (32 bits), big-endian, of
// its data in the ".dict" or dictzip ".dict.dz", which is read by random access; the
// optional ".syn" gives further words (zero-ended, then the 32-bit number of their
// ".idx" entry).
//
// A data record is a sequence of typed fields (the types of "sametypesequence", or each
// record's own type letters): m, l, y and other text types are plain text (escaped); t is
// the phonetic; g (Pango markup), x (XDXF) and h (HTML) are kept as HTML, cleaned
// (htmlclean.h); "bword://" links and XDXF's <kref> look the word up. Binary fields
// (sounds, pictures) are left out. A word of the ".syn" becomes an entry of its own that
// links to its headword and shows the headword's description.

#include "foreigndict.h"

// The entries of the dictionary whose ".ifo" is at path. Entries whose data cannot be
// read (a range past the end, a damaged chunk, a text that is not UTF-8) are counted in
// skipped, and so are the entries that the ".ifo"'s wordcount promises and a cut ".idx"
// no longer lists. With a sink, the entries go to it as they are read (foreigndict.h).
[[nodiscard]] ForeignDict ReadStarDict(const QString &ifoPath, const ForeignEntrySink &sink = {});

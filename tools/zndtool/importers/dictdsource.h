#pragma once
// dictd dictionaries: a ".index" of "headword TAB offset TAB length" lines, the numbers in
// dictd's base64 digits, and a ".dict" text (plain, or gzip/dictzip as ".dict.dz").

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "dictzip.h"
#include "importresult.h"

// dictd's base64 number, most significant digit first, digits "A"-"Z" "a"-"z" "0"-"9" "+" "/":
// "B" -> 1, "BA" -> 64, "Lw7Y" -> 3083992. -1 for an empty text, a stray character or an
// overflow.
qint64 decodeDictdNumber(QStringView digits);


// One entry per index line, in index order. An entry's first line "HEADWORD /IPA/" gives
// the word and the phonetic ("/ˈbʊk/"); the other lines (numbered senses such as "1. …")
// become the description, one per line. "00database…" lines are metadata and give nothing.
// Skipped (and counted): lines without three fields, bad numbers, a range outside the
// dict text, text that is not UTF-8, an entry without a description. A second index line
// for the same text gives nothing.
ImportResult parseDictd(const QByteArray &index, const QByteArray &dict);

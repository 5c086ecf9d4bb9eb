#pragma once
// MDict dictionaries (".mdx"), versions 1.2 and 2.0. The file begins with a header: its
// length (4 bytes, big-endian), an XML element in UTF-16LE whose attributes say the
// version (GeneratedByEngineVersion), the text encoding (Encoding: UTF-8 by default, UTF-16,
// GBK, Big5), the title (Title) and the encryption (Encrypted), and the header's Adler-32.
// Then the keys: a table of key blocks (with version 2.0 itself compressed, and, when
// Encrypted has bit 2, enciphered with a key made from its checksum by RIPEMD-128), the
// key blocks (each key: its record's offset and its text ending in a zero), and the
// records: a table of record blocks and the blocks. Every block is stored plain, LZO- or
// zlib-compressed behind a 4-byte type and its Adler-32. Numbers are big-endian, 8 bytes
// wide in 2.0 and 4 in 1.2.
//
// A record of "@@@LINK=word" stands for the record of word. Records are HTML, cleaned
// (htmlclean.h): "entry://" links look the word up; pictures and sounds (kept in ".mdd"
// files) are not shown. ".mdd" files, and files enciphered with a registration key
// (Encrypted bit 1), are refused with a message saying so.

#include <QByteArray>
#include <QByteArrayView>

#include "foreigndict.h"

// The entries of the ".mdx" file at path. A damaged block leaves out the entries whose
// keys or records it holds (counted in skipped), and so does a cut file.
// With a sink, the entries go to it as they are read (foreigndict.h); redirects come last.
[[nodiscard]] ForeignDict ReadMdx(const QString &path, const ForeignEntrySink &sink = {});

// RIPEMD-128 of data (16 bytes): "" -> cdf26213a150dc3ecb610f18f6b38b46.
[[nodiscard]] QByteArray Ripemd128(QByteArrayView data);

// The cipher of the key block table (Encrypted bit 2), both ways: each byte has its halves
// swapped and is mixed with the previous stored byte, its position and the key.
[[nodiscard]] QByteArray MdictDecipher(QByteArrayView data, QByteArrayView key);
[[nodiscard]] QByteArray MdictEncipher(QByteArrayView data, QByteArrayView key);

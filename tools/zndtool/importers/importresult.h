#pragma once
// What a source parser hands to the writer: the entries in file order and how many
// malformed lines or records it left out. A parser never throws and never stops on a
// bad line; only a source that cannot be read at all sets `error`.

#include <QString>
#include <QVector>

#include "dict/dictdata.h"
#include "dict/dictimport.h"

struct ImportResult
{
    QVector<DictItem> items;
    int skipped = 0;
    QString error;
};

// Reads a whole source file. False with a message when it cannot be opened or is larger
// than limit, which is refused before anything is read.
bool readSourceFile(const QString &path, QByteArray &out, QString *error, qint64 limit = kMaxSourceBytes);

// Escapes the three characters that would change the meaning of source text put into the
// HTML fields of an entry: "a<b & c>" -> "a&lt;b &amp; c&gt;". Quotes stay as they are.
QString escapeHtmlText(QStringView text);

// Separator of the lines of an entry's description and examples. The line feed after the
// tag keeps the lines apart as words once the tag is stripped for the index.
inline constexpr QStringView kLineBreak = u"<br>\n";

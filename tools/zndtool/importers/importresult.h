#pragma once
// What a source parser hands to the writer: the entries in file order and how many
// malformed lines or records it left out. A parser never throws and never stops on a
// bad line; only a source that cannot be read at all sets `error`.

#include <QString>
#include <QVector>

#include "dictdata.h"
#include "dictimport.h"
#include "htmltext.h"

struct ImportResult
{
    QVector<DictItem> items;
    int skipped = 0;
    QString error;
};

// Reads a whole source file. False with a message when it cannot be opened or is larger
// than limit, which is refused before anything is read.
bool readSourceFile(const QString &path, QByteArray &out, QString *error, qint64 limit = kMaxSourceBytes);

#pragma once
// The dictionaries of an installation written out in the formats of the peers the paint
// benchmark runs beside the program: dictd (.index + .dict, for GoldenDict) and StarDict
// (.ifo + .idx + .dict, for sdcv). Each entry becomes plain text: the headword, its
// reading, kind, senses, comment and example on lines of their own.
//   WritePeerDicts(data, dir) -> {dir/dictd, dir/stardict, 4 dictionaries, 400,000 entries}

#include <QString>

struct PeerDicts
{
    QString dictdDir;    // NAME.index and NAME.dict of each dictionary
    QString stardictDir; // a folder NAME with NAME.ifo, NAME.idx and NAME.dict for each
    int dictionaries = 0;
    qint64 entries = 0;
};

// Empty folders when nothing could be read or written.
PeerDicts WritePeerDicts(const QString &data, const QString &dir);

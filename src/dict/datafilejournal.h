#pragma once
// Keeping the data files and the dictionary list in step when a dictionary is installed
// or replaced. The index records byte offsets into the data files, so a listed file must
// never change under its index. An install therefore:
//   1. notes the new file's name (never listed, never present) and the file it replaces
//      as pending, on the default connection: NotePendingDataFile;
//   2. writes the new file;
//   3. commits the list and index that name it (WriteIndex / WriteDictList);
//   4. calls RemoveUnlistedDataFiles, which removes the pending files no list names (the
//      replaced one) and forgets the listed ones (the new one).
// A run stopped anywhere leaves the old list, index and file, or the new ones; what it
// left behind is pending and unlisted, and the next open removes it. Pending rows of a
// process that still runs are left to it.

#include <QString>
#include <QStringList>
#include <QVector>

struct DictInfo;

// Notes <file>.zndd (a base name) of this process as pending. 0, or -411 when the
// database cannot be written (then nothing may be installed).
[[nodiscard]] int NotePendingDataFile(const QString &file);

// Removes the pending data files of dataDir that the committed list does not name, when
// their process is this one or no longer runs, and forgets the pending rows of listed
// files. Returns the base names removed.
QStringList RemoveUnlistedDataFiles(const QString &dataDir);

// A base name for a new data file of the dictionary `base`: base itself when no list item
// names it and no file has it, else base.1, base.2, ... ("wordnet" -> "wordnet.1" while
// wordnet.zndd is listed).
[[nodiscard]] QString FreshDataFileName(const QString &dataDir, const QString &base, const QVector<DictInfo> &list);

// Data files (base names) in dataDir that list does not name, in name order.
[[nodiscard]] QStringList UnlistedDataFiles(const QString &dataDir, const QVector<DictInfo> &list);

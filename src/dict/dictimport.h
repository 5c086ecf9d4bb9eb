#pragma once
// Bringing dictionary source files (".dict") into the data folder. A source is either a
// data file of the current layout (copied unchanged) or of the older layout with a fixed
// 292-byte header (converted); see CDictData::ReadHeaderInfo, ImportDictFile and
// ConvertOldDict in dictdata.h.
//
// Names inside a header decide paths, so they are checked: a file name that is empty,
// absolute, or holds "/", "\\" or ".." is refused (DictCode::UnsafeName).

#include <QString>
#include <QStringList>
#include <QVector>

#include "dictdata.h"
#include "dictindexsql.h"

// Sources larger than this are refused before they are read into memory, and a gzip
// source's inflated text is held to it while it is inflated (the largest real source,
// WordNet's data.noun, is 15 MB).
inline constexpr qint64 kMaxSourceBytes = qint64(256) << 20;

// "\"/x/big.dict\": the file is too large to import (more than 256 MiB)"
[[nodiscard]] QString SourceTooLargeMessage(const QString &path, qint64 limit = kMaxSourceBytes);

// <dataDir>/<name>.zndd, or an empty text for an unsafe name.
[[nodiscard]] QString DictFilePath(const QString &dataDir, const QString &name);

// True when the header, read as current, is consistent with the file: version above 2
// or format above 199, every text within 2048 units and inside the file, and for version
// 3 and later a pad length of at most 255 inside the file. (The count may be larger than
// the entries the file holds.)
[[nodiscard]] bool IsConsistentCurrentHeader(const QString &path);

struct DictAddResult
{
    int code = 0;       // 0 listed; otherwise why the file was skipped (below)
    int importCode = 0; // ImportDictFile's result (e.g. -407: the destination existed)
    bool imported = false; // copied or converted (false: already in place in the data folder)
    DictHeader header;  // of the source
    DictInfo info;      // the appended item when code is 0
    qint64 entries = 0; // entries that read, when the file was read through
    int skipped = 0;    // damaged entries that will be left out of the index
    QString error;      // with code, when there is more to say than the code's text
};

// What the manager's Add does for one file: header query, same-id check against list,
// import (copy or conversion) to <dataDir>/<fileName>.zndd unless the file already lies
// in the data folder and is current, then appends the destination's dictionary to list as
// enabled, after reading it through (entries, skipped). code: 0; the header query's
// negative code (NotDictionary: a file of neither layout); NoReadableEntry no entry can be read (an imported
// file is then removed again); -408 / -406 the destination's header cannot be indexed;
// -409 unsafe file name; -410 id already listed; -412 another listed dictionary already
// uses the file name; or, when the destination cannot be read afterwards, its code (with
// importCode telling why the import failed). The data folder is created when missing.
// A StarDict, DSL or MDict file (by its name) goes through AddForeignDictFile instead
// (foreigndict.h).
// keepPartial: a damaged older source is converted up to the damage and listed (the
// manager's way, importCode -408); without it such a source is refused with code -408
// and nothing is written or listed.
DictAddResult AddDictFile(const QString &source, const QString &dataDir, QVector<DictInfo> &list,
                          bool keepPartial = true);

// The kinds of file that AddDictFile takes, for the manager's file dialog: a label that
// says which file of a set to pick (a translation source in the context
// "QDictMgrDialog") and its patterns, in the order offered.
struct DictFileKind
{
    const char *label;
    QStringList patterns;
};
[[nodiscard]] QVector<DictFileKind> AddableDictFileKinds();

// A file of a dictd dictionary (its ".index", or the ".dict" / ".dict.dz" beside one),
// which AddDictFile does not take: it is imported with "zndtool import-dictd".
//   "/x/freedict-eng-ara.dict.dz" with "/x/freedict-eng-ara.index" beside it -> true
[[nodiscard]] bool IsDictdFile(const QString &path);

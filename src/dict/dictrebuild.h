#pragma once
// Rebuilding the merged word index from the enabled dictionaries, as the manager's Save
// and `zndtool reindex` do: set the list, clear the build, index every enabled
// dictionary's data file by its type, write the index in one transaction.

#include <atomic>
#include <functional>

#include <QString>
#include <QVector>

#include "dictdata.h"
#include "dictindexsql.h"
#include "indexterms.h"

struct RebuildProgress
{
    enum Stage {
        DictStart, // a dictionary begins (entriesTotal = its header's count, when readable)
        Entries,   // every few entries of the current dictionary
        DictEnd,   // a dictionary is done; code 0, or why it was left out of the index
        Writing,   // the index tables are being written
        Done,      // finished; code is the rebuild's result
    };
    Stage stage = DictStart;
    int dictIndex = 0;  // position in the list
    int dictCount = 0;  // size of the list
    DictInfo dict;      // the dictionary of DictStart / Entries / DictEnd
    qint64 entriesDone = 0;
    qint64 entriesTotal = 0;
    int code = 0;
    int skipped = 0;    // DictEnd: damaged entries of the dictionary left out of the index
};
using RebuildCallback = std::function<void(const RebuildProgress &)>;

// Indexes one data file into index, every entry by the header's type. Damaged entries
// are skipped (DictEntryReader) and counted in skipped; the others are indexed. 0; -401
// cannot open; -406 unsuitable header (version below 2 or format below 200); -408 the
// header is damaged, nothing is indexed. onEntries(done, total) is called at the start,
// every `every` entries and at the end. When *cancel turns true the entries added are
// taken back out and -413 is returned.
// batch, when given, is called after every batchEntries entries and at the end with what
// index holds, which is then cleared: a large dictionary is indexed a part at a time (a
// nonzero code of batch ends the indexing with that code).
int IndexDictFile(CDictIndexSql &index, const QString &path,
                  const std::function<void(qint64 done, qint64 total)> &onEntries = {}, int every = 500,
                  const std::atomic<bool> *cancel = nullptr, int *skipped = nullptr,
                  const std::function<int(const CDictIndexSql &built)> &batch = {}, int batchEntries = 2000);

// What the report of a rebuild says about a finished dictionary (DictEnd), empty when
// every entry was indexed:
//   "FreeDict AR-EN: 3 damaged entries skipped"
//   "WordNet: left out of the index: the file is damaged"
[[nodiscard]] QString RebuildNote(const RebuildProgress &p);

// Indexes one entry by dictionary type (the indexing table of the manager); item's texts
// are modified as AddIndexWord modifies them. uses: the character uses of the
// dictionary's Chinese headwords, which weigh a Chinese headword's reverse matches (by
// the common characters alone without it).
void IndexDictEntry(CDictIndexSql &index, const DictHeader &header, DictItem &item, qint64 offset,
                    const ChineseCharUses *uses = nullptr);

// SetDictList(list), ClearIndexBuild, IndexDictFile for each item with status 0 (a file
// that cannot be indexed is left out and the rebuild goes on), WriteIndex. 0, or the
// negative code of WriteIndex, in which case the previous index is left exactly as it was.
// *cancel turning true before the index is written ends the rebuild with -413 and
// nothing written; once writing has begun it runs to its end.
int RebuildIndex(CDictIndexSql &index, const QVector<DictInfo> &list, const QString &dataDir,
                 const RebuildCallback &progress = {}, const std::atomic<bool> *cancel = nullptr);

// Brings the written index in step with `list` as the manager's Save, `zndtool add` and
// the importers do. When the index records what it holds and the dictionaries kept keep
// their order, the first one and the stop words, only the dictionaries added, removed,
// enabled or disabled are indexed or taken out, in one transaction (WriteIndexChanges);
// otherwise, and for a removed dictionary whose file no longer reads, the whole index is
// rebuilt (RebuildIndex). Either way the result is the index RebuildIndex would write,
// and a stop at any moment leaves the index as it was or as it is after. rebuilt tells
// which way was taken. Codes and progress as RebuildIndex (DictStart to DictEnd only for
// the dictionaries indexed).
// Above this many changed rows, an update that touches more than a third of the index
// rebuilds it instead.
inline constexpr qint64 kIncrementalRowFloor = 20000;
// A dictionary added or removed with more entries than this is indexed into the update in
// batches (DictIndexChange::batches), so that the memory of an update does not grow with it.
inline constexpr qint64 kBatchedChangeFloor = 20000;

int UpdateIndex(CDictIndexSql &index, const QVector<DictInfo> &list, const QString &dataDir,
                const RebuildCallback &progress = {}, const std::atomic<bool> *cancel = nullptr,
                bool *rebuilt = nullptr);

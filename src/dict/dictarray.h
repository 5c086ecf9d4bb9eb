#pragma once
// The installed dictionaries as one merged collection: the program's single entry point
// for prefix lookups (word list), exact lookups (search, clipboard) and the entries of a
// word id (result page).
//
//   DictArray::Instance()->Open(dataDir);
//   QVector<WordIndexItem> rows; DictArray::Instance()->LookupPrefix(u"كت", rows);
//   int id = DictArray::Instance()->LookupExact(u"  Apple ");   // finds "apple"
//   QVector<DictResult> res; DictArray::Instance()->LookupEntries(id, res);

#include <memory>

#include <QString>
#include <QVector>

#include "dictdata.h"
#include "dictindexsql.h"

struct DictResult
{
    DictInfo dict;
    DictItem item;
    int rank = 0; // 0: an entry of the word itself; above 0: a reverse match (lower is better)
    int readCode = 0; // ReadEntryAt's result; DictCode::OpenFailed only when the file is missing
};

// The reverse matches of a word in one dictionary: the best few read, the count of all.
struct ReverseGroup
{
    DictInfo dict;
    QVector<DictResult> results;
    int total = 0;
};

// What a word's page shows from the dictionaries: the entries of the word itself, in
// the manager's order, then per dictionary its best reverse matches.
struct WordPage
{
    QVector<DictResult> direct;
    QVector<ReverseGroup> reverse;
    [[nodiscard]] int EntriesRead() const;
};

class DictArray
{
public:
    // The process-wide collection, created empty (not opened) on first use.
    static DictArray *Instance();

    DictArray();
    virtual ~DictArray();
    DictArray(const DictArray &) = delete;
    DictArray &operator=(const DictArray &) = delete;

    // Opens "znddict.znd" in the folder (an empty folder is a valid, empty installation:
    // the database is created) and loads the list. 0, or -301 for an empty path.
    // A second call replaces the index object.
    int Open(const QString &path);
    // Reads the dictionary list and stop words again (after the manager saved). 0.
    int Reload();
    // Asks the system to read the database and every listed dictionary file into its
    // file cache, on a thread of the pool, so that the first keys of a session do not
    // wait for storage. The pages stay the system's: the process's memory does not grow.
    void PrefetchFiles() const;

    // At most 300 rows from the word onwards in dictionary order (spelling variants of
    // Arabic folded, see IndexSortKey), word used as given; among the rows of the same
    // sort key as the word, the word's own spelling first. 0, or -1 for an empty word
    // (out untouched).
    int LookupPrefix(const QString &word, QVector<WordIndexItem> &out);
    // The Chinese words whose reading is the typed Latin text (pinyin without tones or
    // with tone numbers), common words first; nothing for a text that is not pinyin. 0.
    int LookupReadings(const QString &word, QVector<WordIndexItem> &out, int limit = 30);
    // Normalised (blanks, case, Arabic diacritics) lookup: the word id of the word as
    // typed; else of a spelling variant (hamza on alef, final ه/ة, final ي/ى); else, for
    // Arabic, of the word with its attached prefixes taken off (arabicPrefixStems).
    // -1 when none is indexed, 0 for an empty word.
    int LookupExact(const QString &word);
    // The indexed word LookupExact finds (the word, a variant or a stem), or "".
    QString IndexedForm(const QString &word);
    // limit < 0: appends one result per position of the word whose dictionary is still
    // listed, in the order the rebuild wrote them; an unreadable entry gives an empty
    // item under the dictionary's name. limit >= 0: at most limit results in the page's
    // order (direct entries, then each dictionary's best reverse matches), reading no
    // more entries than that. 0.
    int LookupEntries(int wordId, QVector<DictResult> &out, int limit = -1);
    // The page of a word: its direct entries (at most directLimit), and per dictionary
    // the count of its reverse matches and the best reversePerDict of them. Only those
    // entries are read. 0.
    int LookupPage(int wordId, WordPage &page, int reversePerDict = 5, int directLimit = 51);
    // The word's own entries in one dictionary, at most limit (-1: all). 0.
    int LookupDirect(int wordId, int dictId, int limit, QVector<DictResult> &out);
    // Reverse matches of the word in one dictionary from offset on (the "more" link). 0.
    int LookupReverse(int wordId, int dictId, int offset, int limit, QVector<DictResult> &out);
    bool FindDict(int id, DictInfo &out) const;

    [[nodiscard]] CDictIndexSql *Index() const { return m_pIndex.get(); }
    [[nodiscard]] const QString &DataPath() const { return m_strDataPath; }
    // Entries read from data files since the collection was created (for benchmarks).
    [[nodiscard]] qint64 EntriesReadTotal() const { return m_nEntriesRead; }

private:
    int Indexed(const QString &word, QString *found);
    int ExactOrVariant(const QString &w, QString *found);
    void ReadResult(const WordPosition &p, const DictInfo &dict, QVector<DictResult> &out) const;

    std::unique_ptr<CDictIndexSql> m_pIndex;
    QString m_strDataPath;
    mutable qint64 m_nEntriesRead = 0;
};

// Whether a listed dictionary's data file reads: 0; DictCode::OpenFailed when it is
// missing; DictCode::Damaged when its header or its entry at `lastPos` (the last position
// the index holds in it, -1 when none) cannot be read, as in a file cut short.
int DictFileState(const QString &dataDir, const DictInfo &dict, qint64 lastPos);

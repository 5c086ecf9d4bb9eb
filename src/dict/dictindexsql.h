#pragma once
// The dictionary tables of "znddict.znd": the list of installed dictionaries (dictmgr),
// the Arabic stop words (ar_filter), the merged word index (dcsy0) and the entry
// positions of every indexed word (dcwz). Words, ids and positions are scrambled with the
// index key, ScrambleKind::Index; names and file names are stored in clear.
//
// A facade: the lookups are CDictIndexReader's, the build CDictIndexBuilder's, the writes
// CDictIndexWriter's, all on one DictIndexContext (the state of the open index).
//
// Every statement runs on Qt's default connection, so objects of this class and the
// Quran access share one registration of the same file; a rebuild in another thread
// names a connection of its own.
//
//   CDictIndexSql idx(dataDir); idx.Load();
//   idx.LookupPrefix(u"ab", rows, 300);   // rows from the first word >= "ab" (scrambled order)
//   int id = idx.LookupExact(u"abc");     // -1 when not indexed

#include <functional>
#include <memory>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QVector>

#include "dictindexbuilder.h"
#include "dictindexreader.h"
#include "dictindextypes.h"
#include "dictindexwriter.h"
#include "indexterms.h"

class QSqlDatabase;
class QSqlQuery;

// Replaces the word-frequency lists of the database (table dcfreq: word, rank) with
// `lists`, each in order of frequency; the words are stored as the index keeps them
// (Arabic without vowel marks, other text lower-cased). 0, or -411 with the previous
// lists kept. A later rebuild of the index ranks by them.
int ReplaceWordFrequencies(QSqlDatabase db, const QVector<QStringList> &lists);
// The lists of the database as one WordFrequency (empty when there are none).
WordFrequency ReadWordFrequencies(QSqlDatabase db);

class CDictIndexSql
{
public:
    // Registers "znddict.znd" of the folder on the default connection (reusing it when it
    // already names the same file) and opens it. The file is brought up to the schema
    // (EnsureDatabaseSchema) unless it is opened read-only. Does not load.
    explicit CDictIndexSql(const QString &dataPath);
    // The same on a connection of its own, `connection`, for a thread other than the
    // GUI's (a connection is used only by the thread that opened it).
    CDictIndexSql(const QString &dataPath, const QString &connection);
    // An object that only builds in memory (IndexDictFile into it): no connection.
    struct BuildOnly {};
    explicit CDictIndexSql(BuildOnly);
    ~CDictIndexSql();
    CDictIndexSql(const CDictIndexSql &) = delete;
    CDictIndexSql &operator=(const CDictIndexSql &) = delete;

    [[nodiscard]] bool IsOpen() const;
    // 0 when the database can be used; DictCode::OpenFailed it cannot be opened;
    // DictCode::DatabaseBusy another process holds it locked; DictCode::DatabaseBroken it
    // is damaged or not a database. Set on opening and by Load.
    [[nodiscard]] int Status() const { return m_index.status; }
    // What SQLite said of the damage a lookup met (Status() is then DatabaseBroken).
    [[nodiscard]] const QString &Damage() const { return m_index.damage; }
    // The folder or the file cannot be written, or a newer program wrote the file: opened
    // for reading only.
    [[nodiscard]] bool IsReadOnly() const { return m_index.readOnly; }
    // The file is of a newer schema than this program knows (then also IsReadOnly).
    [[nodiscard]] bool IsNewerSchema() const { return m_bNewerSchema; }
    // The database file, absolute.
    [[nodiscard]] QString DatabasePath() const;
    [[nodiscard]] const QString &DataPath() const { return m_strDataPath; }

    // Reads ar_filter and dictmgr (by orders). 0, or Status() when the database cannot be
    // used (the lists are then empty).
    int Load();
    QVector<DictInfo> &DictList() { return m_index.dicts; }
    const QVector<DictInfo> &DictList() const { return m_index.dicts; }
    void SetDictList(const QVector<DictInfo> &list)
    {
        m_index.dicts = list;
        m_index.leftOut.clear();
    }
    // Enabled dictionaries of the list whose file could not be indexed: the next write
    // does not record them as held, so that a later update tries their file again.
    void SetLeftOut(const QSet<int> &ids) { m_index.leftOut = ids; }
    const QStringList &StopWords() const { return m_index.stopWords; }

    // Low 16 bits of the first listed dictionary's id, or the default index key.
    [[nodiscard]] quint16 IndexKey() const;

    // At most limit rows from the first stored word not less than word (in scrambled
    // order). The word is used as given. 0 (no rows for an empty word).
    int LookupPrefix(const QString &word, QVector<WordIndexItem> &out, int limit);
    // Word id of exactly word, or -1 (also for an empty word). `brief`, when given, gets
    // the word's brief explanation (the first description the rebuild met, markup out).
    int LookupExact(const QString &word, QString *brief = nullptr);
    // The entry positions of a word id, in the order the rebuild wrote them. 0.
    int WordPositions(int wordId, QVector<WordPosition> &out);

    // --- Lookups of the dictionary-order and ranking columns ---
    // An index written before these columns existed answers as before: rows in scrambled
    // order, every position a direct one, no readings.
    [[nodiscard]] bool HasSortKeys();
    [[nodiscard]] bool HasRanks();
    // At most limit rows from the first word whose sort key (IndexSortKey) is not less
    // than key, in sort-key order. 0.
    int LookupSorted(const QString &key, QVector<WordIndexItem> &out, int limit);
    // The rows whose sort key is exactly key (spelling variants of one word). 0.
    int LookupSortKey(const QString &key, QVector<WordIndexItem> &out, int limit);
    // The Chinese words read as key (TypedPinyinKey), common words first. 0.
    int LookupReading(const QString &key, bool numbered, QVector<WordIndexItem> &out, int limit);
    // The positions of the word in one dictionary: its direct entries in file order.
    int DirectPositions(int wordId, int dictId, QVector<WordPosition> &out, int limit);
    // Its reverse matches in one dictionary, best first, from offset on. 0.
    int ReversePositions(int wordId, int dictId, int offset, int limit, QVector<WordPosition> &out);
    // How many reverse matches the word has in one dictionary (read from the index only).
    int ReverseCount(int wordId, int dictId);

    // --- Index build ---
    void ClearIndexBuild();
    // One indexed term (lang 0 Arabic, 1 Chinese, 2 English). word is lower-cased in
    // place for lang 2, desc loses its HTML tags in place. 0, or -402 for an empty word.
    int AddIndexWord(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split);
    // The terms of an entry's explanation `text` (tags removed) as reverse matches of the
    // entry, ranked by ReverseTermRanks; always split. text loses its tags (and for
    // Arabic, lang 0, its vowel marks) and is modified as by AddIndexWord.
    // extraLength weighs the headword as that many characters longer (a rare word).
    int AddReverseWords(int dictId, QString &text, QString &headword, qint64 pos, int lang, bool secondary,
                        int extraLength = 0);
    // The reading (tone-marked pinyin) of an indexed Chinese word, for the pinyin lookup.
    void AddReading(int dictId, const QString &word, const QString &phonetic, bool secondary);
    [[nodiscard]] bool IsFilteredWord(const QString &text) const;
    void SetStopWords(const QStringList &words) { m_index.stopWords = words; }
    // The word-frequency lists of the database (table dcfreq), read on first use; a build
    // ranks reverse matches, readings, spelling variants and briefs by them.
    [[nodiscard]] const WordFrequency &Frequency();
    void SetFrequency(const WordFrequency &frequency)
    {
        m_index.frequency = frequency;
        m_index.frequencyRead = true;
    }
    // Rewrites dictmgr, dcsy0 and dcwz from memory in one transaction. 0, or -411 when a
    // statement fails: everything is rolled back and the previous tables stay as they were.
    // It also records what the index holds (IndexedState), for later updates.
    int WriteIndex();

    // --- Updating the written index one dictionary at a time ---
    // What the written index holds: its key, the stop words it left out and the enabled
    // dictionaries (id and file) in order. known is false for an index written before
    // this was recorded: such an index can only be rebuilt.
    using IndexedState = DictIndexedState;
    [[nodiscard]] IndexedState ReadIndexedState();
    // Rows of dcwz in the open index (positions of every word in every dictionary); -1 on error.
    [[nodiscard]] qint64 IndexedPositionCount();
    // Per dictionary id, the last entry position the index holds in its data file (one
    // pass over dcwz): reading there tells a data file cut short since the index was built.
    [[nodiscard]] QHash<int, qint64> LastEntryPositions();
    // A digest of the stop words and frequency lists in use, as IndexedState keeps it.
    [[nodiscard]] QString StopWordsStamp();
    // One dictionary taken out of the index or put into it; `built` holds its entries
    // indexed alone (IndexDictFile into an object of its own).
    using DictChange = DictIndexChange;
    // The brief that the entry at filePos of a dictionary gives word when it is indexed
    // (empty when it gives none), for the words whose brief came from a removed dictionary.
    // positions: those of the word's entries in that dictionary, in file order.
    using BriefSource = DictBriefSource;
    // Applies the changes to the written index in one transaction and writes `list` as
    // dictmgr: removals first, then additions in list order. Every other dictionary's rows
    // stay as they are; the rows written are those WriteIndex would write for `list`.
    // `common` are the dictionaries kept (in list order). 0; -411 when a statement fails
    // (all rolled back); 1 when the change touches so many words taken from other
    // dictionaries that a rebuild is the better way (nothing written).
    int WriteIndexChanges(const QVector<DictInfo> &list, const QVector<DictChange> &changes,
                          const BriefSource &briefOf);
    // Built words of this object (terms and their briefs), for DictChange.
    [[nodiscard]] const QMap<QString, WordIndexItem> &BuildWords() const { return m_builder.BuildWords(); }
    [[nodiscard]] const QVector<WordReading> &BuildReadings() const { return m_builder.BuildReadings(); }
    [[nodiscard]] const QHash<QString, QString> &CaseForms() const { return m_builder.CaseForms(); }
    // Rewrites only dictmgr from the list (an Add without a rebuild). 0, or -411 with
    // dictmgr left as it was.
    int WriteDictList();

    // A point the build can return to, so that a dictionary found damaged halfway can be
    // left out of the index (BeginBuildUnit before it, DiscardBuildUnit on failure).
    void BeginBuildUnit();
    void EndBuildUnit();     // keeps what the unit added
    void DiscardBuildUnit(); // takes it back out (word ids are given again)

    [[nodiscard]] int BuildWordCount() const;
    [[nodiscard]] int BuildPositionCount() const;
    [[nodiscard]] const QVector<WordPosition> &BuildPositions() const { return m_builder.BuildPositions(); }

private:
    QString m_strDataPath;
    bool m_bNewerSchema = false;
    DictIndexContext m_index; // before the roles, which keep a reference to it
    CDictIndexReader m_reader;
    CDictIndexBuilder m_builder;
    CDictIndexWriter m_writer;
};

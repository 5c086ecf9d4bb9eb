#pragma once
// The dictionary tables of "znddict.znd": the list of installed dictionaries (dictmgr),
// the Arabic stop words (ar_filter), the merged word index (dcsy0) and the entry
// positions of every indexed word (dcwz). Words, ids and positions are scrambled with the
// index key, ScrambleKind::Index; names and file names are stored in clear.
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

#include "dict/indexterms.h"

class QSqlDatabase;
class QSqlQuery;

// Replaces the word-frequency lists of the database (table dcfreq: word, rank) with
// `lists`, each in order of frequency; the words are stored as the index keeps them
// (Arabic without vowel marks, other text lower-cased). 0, or -411 with the previous
// lists kept. A later rebuild of the index ranks by them.
int ReplaceWordFrequencies(QSqlDatabase db, const QVector<QStringList> &lists);
// The lists of the database as one WordFrequency (empty when there are none).
WordFrequency ReadWordFrequencies(QSqlDatabase db);

// Dictionary type codes (dictmgr.type and the data file header's type).
enum DictType : int {
    DictTypeArCn = 1,
    DictTypeCnAr = 2,
    DictTypeArEn = 3,
    DictTypeEnAr = 4,
    DictTypeEnCn = 5,
    DictTypeCnEn = 6,
    DictTypeArabic = 7,
    DictTypeEnglish = 8,
    DictTypeChinese = 9,
    DictTypeArCnEn = 20,
};

// "AR-CN", "CN-AR", "AR-EN", "EN-AR", "EN-CN", "CN-EN", "Arabic", "English", "Chinese",
// "AR-CN-EN" for the codes above, "Unknown" for any other (untranslated source texts).
const char *DictTypeLabel(int type);

struct DictInfo
{
    int id = 0;
    int type = 0;
    QString name;
    QString file; // base name; the data file is <data folder>/<file>.zndd
    int status = 0; // 0 enabled, 1 disabled, other: disabled and not changeable
};

struct WordIndexItem
{
    int id = 0;     // word id; the lookup flow uses -1 (unknown word) and -2 (personal word)
    int script = 2; // ScriptKind, filled only while building
    QString word;
    QString brief;
    int briefDict = 0; // the dictionary the brief came from, filled only while building
    int briefRank = 0; // how good a brief it is within that dictionary, lower better (building)
};

struct WordPosition
{
    int wordId = 0;
    int dictId = 0;
    qint64 filePos = 0;
    int rank = 0; // 0: the entry's own word; above 0: found in its senses, lower is better
};

// A Chinese word's reading, kept by the build for the pinyin lookup.
struct WordReading
{
    int wordId = 0;
    int dictId = 0;
    QString toneless; // "xuexi"
    QString numbered; // "xue2xi2"
    bool secondary = false; // a name or a cross-reference
};

class CDictIndexSql
{
public:
    // Registers "znddict.znd" of the folder on the default connection (reusing it when it
    // already names the same file) and opens it. Missing tables are created; existing
    // ones are never altered. Does not load.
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
    // 0 when the database can be used; -401 it cannot be opened; -413 another process
    // holds it locked (DictCode::DatabaseBusy); -414 it is damaged or not a database
    // (DictCode::DatabaseBroken). Set on opening and by Load.
    [[nodiscard]] int Status() const { return m_nStatus; }
    // What SQLite said of the damage a lookup met (Status() is then DatabaseBroken).
    [[nodiscard]] const QString &Damage() const { return m_strDamage; }
    // The folder or the file cannot be written: opened for reading only.
    [[nodiscard]] bool IsReadOnly() const { return m_bReadOnly; }
    // The database file, absolute.
    [[nodiscard]] QString DatabasePath() const;
    [[nodiscard]] const QString &DataPath() const { return m_strDataPath; }

    // Reads ar_filter and dictmgr (by orders). 0, or Status() when the database cannot be
    // used (the lists are then empty).
    int Load();
    QVector<DictInfo> &DictList() { return m_vctDict; }
    const QVector<DictInfo> &DictList() const { return m_vctDict; }
    void SetDictList(const QVector<DictInfo> &list)
    {
        m_vctDict = list;
        m_setLeftOut.clear();
    }
    // Enabled dictionaries of the list whose file could not be indexed: the next write
    // does not record them as held, so that a later update tries their file again.
    void SetLeftOut(const QSet<int> &ids) { m_setLeftOut = ids; }
    const QStringList &StopWords() const { return m_lstFilter; }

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
    void SetStopWords(const QStringList &words) { m_lstFilter = words; }
    // The word-frequency lists of the database (table dcfreq), read on first use; a build
    // ranks reverse matches, readings, spelling variants and briefs by them.
    [[nodiscard]] const WordFrequency &Frequency();
    void SetFrequency(const WordFrequency &frequency)
    {
        m_frequency = frequency;
        m_bFrequencyRead = true;
    }
    // Rewrites dictmgr, dcsy0 and dcwz from memory in one transaction. 0, or -411 when a
    // statement fails: everything is rolled back and the previous tables stay as they were.
    // It also records what the index holds (IndexedState), for later updates.
    int WriteIndex();

    // --- Updating the written index one dictionary at a time ---
    // What the written index holds: its key, the stop words it left out and the enabled
    // dictionaries (id and file) in order. known is false for an index written before
    // this was recorded: such an index can only be rebuilt.
    struct IndexedState
    {
        bool known = false;
        quint16 key = 0;
        QString stopWords; // StopWordsStamp() at the time of writing
        QVector<DictInfo> dicts;
    };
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
    struct DictChange
    {
        DictInfo dict;
        bool add = false;
        const CDictIndexSql *built = nullptr;
    };
    // The brief that the entry at filePos of a dictionary gives word when it is indexed
    // (empty when it gives none), for the words whose brief came from a removed dictionary.
    // positions: those of the word's entries in that dictionary, in file order.
    using BriefSource = std::function<QString(const DictInfo &dict, const QVector<qint64> &positions, const QString &word)>;
    // Applies the changes to the written index in one transaction and writes `list` as
    // dictmgr: removals first, then additions in list order. Every other dictionary's rows
    // stay as they are; the rows written are those WriteIndex would write for `list`.
    // `common` are the dictionaries kept (in list order). 0; -411 when a statement fails
    // (all rolled back); 1 when the change touches so many words taken from other
    // dictionaries that a rebuild is the better way (nothing written).
    int WriteIndexChanges(const QVector<DictInfo> &list, const QVector<DictChange> &changes,
                          const BriefSource &briefOf);
    // Built words of this object (terms and their briefs), for DictChange.
    [[nodiscard]] const QMap<QString, WordIndexItem> &BuildWords() const { return m_mapWords; }
    [[nodiscard]] const QVector<WordReading> &BuildReadings() const { return m_vctReadings; }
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
    [[nodiscard]] const QVector<WordPosition> &BuildPositions() const { return m_vctPos; }

private:
    enum class Lookup { Prefix, Exact, Positions, Sorted, SortKey, Reading, ReadingNumbered, Direct, Reverse,
                        ReverseCount, SortedByFrequency, SortKeyByFrequency, Count };
    [[nodiscard]] bool HasFrequencyColumn();
    // Whether the open index has the columns of later builds: 1 yes, 0 no, -1 not yet known.
    struct ColumnFlags
    {
        int sortKeys = -1, ranks = -1, frequency = -1;
    };
    bool KnowsColumn(Lookup probe, int ColumnFlags::*known, const char *table, const char *column);
    struct Queries;
    // The kept, prepared statement of a lookup on the current default connection, or
    // nullptr when the database is not open or the statement cannot be prepared yet.
    QSqlQuery *Prepared(Lookup which);
    bool WriteDictRows();
    bool WriteIndexRows(QSqlDatabase &db, quint16 key);
    bool WriteReadingRows(QSqlDatabase &db, quint16 key);
    bool WriteStateRows(QSqlDatabase &db, quint16 key, int nextId);
    // descRank: how common desc is (WordFrequency::EntryRank), -1 to work it out when needed.
    int AddTerms(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split,
                 const QHash<QString, int> *ranks, int descRank);
    void ReadRows(QSqlQuery &q, quint16 key, QVector<WordIndexItem> &out);
    void FinishRead(QSqlQuery &q);
    void ReadPositions(QSqlQuery &q, quint16 key, int wordId, int dictId, QVector<WordPosition> &out);

    QString m_strDataPath;
    int m_nStatus = 0;
    QString m_strDamage; // what SQLite said of the damage a read met
    bool m_bReadOnly = false;
    QVector<DictInfo> m_vctDict;
    QSet<int> m_setLeftOut; // dictionary ids
    QStringList m_lstFilter;
    WordFrequency m_frequency;
    bool m_bFrequencyRead = false;
    QMap<QString, WordIndexItem> m_mapWords;
    QVector<WordPosition> m_vctPos;
    QVector<WordReading> m_vctReadings;
    int m_nWordCounter = 0;

    // An object with a database keeps only a compact word table in memory while it builds:
    // positions and briefs go to temporary tables of its connection (on disk), so that the
    // memory of a rebuild does not grow with every entry. A BuildOnly object keeps all in
    // m_mapWords and m_vctPos.
    struct Spill;
    bool FlushSpill();
    void DropSpillTables(); // the temporary tables, when this object made them
    std::unique_ptr<Spill> m_pSpill;

    // Undo log of the current build unit.
    bool m_bUnit = false;
    int m_nUnitCounter = 0;
    qsizetype m_nUnitPos = 0;
    qsizetype m_nUnitReadings = 0;
    QStringList m_lstUnitNew;   // words created since BeginBuildUnit
    QStringList m_lstUnitBrief; // existing words whose brief was set since then

    std::unique_ptr<Queries> m_pQueries;
    QString m_strConnection; // the connection every statement runs on
};

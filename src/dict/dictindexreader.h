#pragma once
// The lookups of the written word index (dcsy0, dcwz, dcpy, and the state tables of an
// update), for CDictIndexSql. Each statement is prepared once per connection and kept;
// Forget() drops them when the tables have been rewritten. A page that cannot be read
// sets the index's status to DatabaseBroken (and its damage), never an empty answer alone.
//
//   CDictIndexReader reader(context);
//   int id = reader.LookupExact(u"abc"); // -1 when not indexed

#include <memory>

#include <QHash>
#include <QString>
#include <QVector>

#include "dictindexshared.h"

class QSqlQuery;

class CDictIndexReader
{
public:
    explicit CDictIndexReader(DictIndexContext &index);
    ~CDictIndexReader();
    CDictIndexReader(const CDictIndexReader &) = delete;
    CDictIndexReader &operator=(const CDictIndexReader &) = delete;

    // The kept statements go: the tables may have been rewritten since.
    void Forget();

    // The lookups of CDictIndexSql, with the same contracts.
    int LookupPrefix(const QString &word, QVector<WordIndexItem> &out, int limit);
    int LookupExact(const QString &word, QString *brief = nullptr);
    int WordPositions(int wordId, QVector<WordPosition> &out);
    [[nodiscard]] bool HasSortKeys();
    [[nodiscard]] bool HasRanks();
    int LookupSorted(const QString &key, QVector<WordIndexItem> &out, int limit);
    int LookupSortKey(const QString &key, QVector<WordIndexItem> &out, int limit);
    int LookupReading(const QString &key, bool numbered, QVector<WordIndexItem> &out, int limit);
    int DirectPositions(int wordId, int dictId, QVector<WordPosition> &out, int limit);
    int ReversePositions(int wordId, int dictId, int offset, int limit, QVector<WordPosition> &out);
    int ReverseCount(int wordId, int dictId);

    // What an update of the written index starts from.
    [[nodiscard]] DictIndexedState ReadIndexedState();
    [[nodiscard]] qint64 IndexedPositionCount();
    [[nodiscard]] QHash<int, qint64> LastEntryPositions();

private:
    enum class Lookup { Prefix, Exact, Positions, Sorted, SortKey, Reading, ReadingNumbered, Direct, Reverse,
                        ReverseCount, SortedByFrequency, SortKeyByFrequency, SortedWithCase, Count };
    [[nodiscard]] bool HasFrequencyColumn();
    [[nodiscard]] bool HasCaseForms();
    // Whether the open index has the columns of later builds: 1 yes, 0 no, -1 not yet known.
    struct ColumnFlags
    {
        int sortKeys = -1, ranks = -1, frequency = -1, caseForms = -1;
    };
    bool KnowsColumn(Lookup probe, int ColumnFlags::*known, const char *table, const char *column);
    struct Queries;
    // The kept, prepared statement of a lookup on the current connection, or nullptr
    // when the database is not open or the statement cannot be prepared yet.
    QSqlQuery *Prepared(Lookup which);
    // withDisplay: the statement's fourth column is the headword as written (dw).
    void ReadRows(QSqlQuery &q, quint16 key, QVector<WordIndexItem> &out, bool withDisplay = false);
    void FinishRead(QSqlQuery &q);
    void ReadPositions(QSqlQuery &q, quint16 key, int wordId, int dictId, QVector<WordPosition> &out);

    DictIndexContext &m_index;
    std::unique_ptr<Queries> m_pQueries;
};

#pragma once
// The word index as it is built, entry by entry, before CDictIndexWriter writes it: the
// words with their ids and briefs, the entry positions of each and the readings of Chinese
// words, for CDictIndexSql. With UseSpill() only a compact word table stays in memory and
// positions and briefs go to temporary tables of the index's connection (on disk), so that
// the memory of a rebuild does not grow with every entry; without it (an object that only
// builds in memory) everything stays in BuildWords() and BuildPositions().
//
//   CDictIndexBuilder build(context);
//   build.AddIndexWord(dictId, word, desc, pos, 0, false); // word's entry at pos

#include <memory>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include "dictindexshared.h"

class CDictIndexBuilder
{
public:
    explicit CDictIndexBuilder(DictIndexContext &index);
    ~CDictIndexBuilder(); // drops the temporary tables it made
    CDictIndexBuilder(const CDictIndexBuilder &) = delete;
    CDictIndexBuilder &operator=(const CDictIndexBuilder &) = delete;

    // Builds through the temporary tables of the index's connection (it must be open).
    void UseSpill();

    // The build methods of CDictIndexSql, with the same contracts.
    void ClearIndexBuild();
    int AddIndexWord(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split);
    int AddReverseWords(int dictId, QString &text, QString &headword, qint64 pos, int lang, bool secondary,
                        int extraLength = 0);
    void AddReading(int dictId, const QString &word, const QString &phonetic, bool secondary);
    [[nodiscard]] bool IsFilteredWord(const QString &text) const;
    void BeginBuildUnit();
    void EndBuildUnit();
    void DiscardBuildUnit();
    [[nodiscard]] int BuildWordCount() const;
    [[nodiscard]] int BuildPositionCount() const;

    // What was built, for the writer. Words and positions of an object without spill.
    [[nodiscard]] const QMap<QString, WordIndexItem> &BuildWords() const { return m_mapWords; }
    [[nodiscard]] const QVector<WordPosition> &BuildPositions() const { return m_vctPos; }
    [[nodiscard]] const QVector<WordReading> &BuildReadings() const { return m_vctReadings; }
    // The headwords as written of the words kept folded: "the hague" -> "The Hague"; ""
    // once some dictionary writes the headword folded ("Book" and "book": "book").
    [[nodiscard]] const QHash<QString, QString> &CaseForms() const { return m_caseForms; }
    // The id the next new word would get.
    [[nodiscard]] int NextWordId() const { return m_nWordCounter + 1; }
    // The word table and temporary tables (see dictindexspill.h), nullptr without spill.
    struct Spill;
    [[nodiscard]] const Spill *SpillRows() const { return m_pSpill.get(); }
    // Writes the rows kept in memory to the temporary tables; false when that failed
    // (now or before: the build is then incomplete). Only with spill.
    bool FlushSpill();

private:
    // descRank: how common desc is (WordFrequency::EntryRank), -1 to work it out when needed.
    int AddTerms(int dictId, QString &word, QString &desc, qint64 pos, int lang, bool split,
                 const QHash<QString, int> *ranks, int descRank);
    void DropSpillTables(); // the temporary tables, when this object made them

    DictIndexContext &m_index;
    QMap<QString, WordIndexItem> m_mapWords;
    QHash<QString, QString> m_caseForms;
    QVector<WordPosition> m_vctPos;
    QVector<WordReading> m_vctReadings;
    int m_nWordCounter = 0;
    std::unique_ptr<Spill> m_pSpill;

    // Undo log of the current build unit.
    bool m_bUnit = false;
    int m_nUnitCounter = 0;
    qsizetype m_nUnitPos = 0;
    qsizetype m_nUnitReadings = 0;
    QStringList m_lstUnitNew;   // words created since BeginBuildUnit
    QStringList m_lstUnitBrief; // existing words whose brief was set since then
};

#pragma once
// Writes the word index into "znddict.znd" for CDictIndexSql: the whole index from what
// a CDictIndexBuilder built (WriteIndex), the changes of some dictionaries into the index
// already written (WriteIndexChanges), or the dictionary list alone (WriteDictList). Each
// write is one transaction: on failure nothing of it stays. After a write the reader's
// kept statements are dropped, since they would hold the old tables' shape.
//
//   CDictIndexWriter writer(context, builder, reader);
//   if (writer.WriteIndex() != 0) ... // the previous index stays as it was

#include <QString>
#include <QVector>

#include "dictindexshared.h"

class CDictIndexBuilder;
class CDictIndexReader;

class CDictIndexWriter
{
public:
    CDictIndexWriter(DictIndexContext &index, CDictIndexBuilder &build, CDictIndexReader &reader);
    CDictIndexWriter(const CDictIndexWriter &) = delete;
    CDictIndexWriter &operator=(const CDictIndexWriter &) = delete;

    // The writes of CDictIndexSql, with the same contracts.
    int WriteIndex();
    int WriteIndexChanges(const QVector<DictInfo> &list, const QVector<DictIndexChange> &changes,
                          const DictBriefSource &briefOf);
    int WriteDictList();
    // A digest of the stop words and frequency lists in use, as DictIndexedState keeps it.
    [[nodiscard]] QString StopWordsStamp();

private:
    bool WriteDictRows();
    bool WriteIndexRows(QSqlDatabase &db, quint16 key);
    bool WriteReadingRows(QSqlDatabase &db, quint16 key);
    bool WriteStateRows(QSqlDatabase &db, quint16 key, int nextId);

    DictIndexContext &m_index;
    CDictIndexBuilder &m_build;
    CDictIndexReader &m_reader;
};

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

#include "dict/dictdata.h"
#include "dict/dictindexsql.h"

struct DictResult
{
    DictInfo dict;
    DictItem item;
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

    // At most 300 rows from the word onwards, word used as given. 0, or -1 for an empty
    // word (out untouched).
    int LookupPrefix(const QString &word, QVector<WordIndexItem> &out);
    // Normalised (blanks, case, Arabic diacritics) exact lookup: word id, -1 when not
    // indexed, 0 for an empty word.
    int LookupExact(const QString &word);
    // Appends one result per position of the word whose dictionary is still listed; an
    // unreadable entry gives an empty item under the dictionary's name. 0.
    int LookupEntries(int wordId, QVector<DictResult> &out);
    bool FindDict(int id, DictInfo &out) const;

    [[nodiscard]] CDictIndexSql *Index() const { return m_pIndex.get(); }
    [[nodiscard]] const QString &DataPath() const { return m_strDataPath; }

private:
    std::unique_ptr<CDictIndexSql> m_pIndex;
    QString m_strDataPath;
};

#pragma once
// The user's own words ("My Word") in the table "myword" of the default database
// connection. Records are DictItems: id, word, phonetic, desc (the description),
// comment and example are stored; every other field stays at its default.
// Changes made by the user stamp CAppConfig::m_dtSyncMyWord.

#include <functional>

#include <QString>
#include <QVector>

#include "dictdata.h"
#include "wordscode.h"

// What storing the user's version of a word did.
enum class PerfectResult { Added, Updated, Unchanged, Failed };

class CMyWord
{
public:
    CMyWord() = default;
    // The program's instance, created on first use (the database must be open).
    static CMyWord *Instance();

    // Adds the item unless a row with the same word exists. Returns the new row's
    // id, or 0 when nothing was added. Stamps when it writes.
    int AddWord(const DictItem &item);
    // Overwrites description, phonetic, comment and example of the row(s) with the
    // item's word; never inserts. Stamps.
    void UpdateWord(const DictItem &item);
    // Stores the user's version `edited` of the entry `original` (the form's five texts:
    // word, phonetic, description, comment, example):
    //  - nothing differs from `original`: Unchanged, nothing is written;
    //  - `original` is a personal word (`fromMyWord`): its row (by id, else by word) is
    //    updated, the word included: Updated;
    //  - a dictionary entry: the personal word of the edited word is updated when one
    //    exists (Unchanged when it already reads so), otherwise added: Added;
    //  - a write that fails or finds no row: Failed.
    // Stamps when it writes.
    PerfectResult PerfectWord(const DictItem &original, bool fromMyWord, const DictItem &edited);
    // Deletes the row with that id. Stamps.
    void DeleteWord(int id);
    // Appends every row to `out`, newest first. A table that cannot be read, wholly or
    // part way, gives WordsCode::ReadFailed with a message, and nothing appended.
    WordsRead GetAllWords(QVector<DictItem> &out);
    // Replaces `out` with the rows whose word equals `word` (exactMatch) or begins
    // with it (ASCII letters without regard to case; "%" and "_" match literally).
    // Returns their number, or WordsCode::ReadFailed (no rows).  FindWords("ab", false, out) finds ab, abc, ABd, not cab.
    int FindWords(const QString &word, bool exactMatch, QVector<DictItem> &out);
    // Replaces the whole table with `items` in one transaction: all of them, or on
    // failure the table exactly as before and WordsCode::WriteFailed. Does not stamp.
    // `also`, when given, runs inside the same transaction (the synchronisation state);
    // its false rolls everything back.
    [[nodiscard]] int SaveAll(const QVector<DictItem> &items, const std::function<bool()> &also = {});
};

#pragma once
// The values the word index of "znddict.znd" reads and writes: dictionaries, words,
// positions and readings, and what an update of the written index is given.

#include <functional>

#include <QString>
#include <QVector>

class CDictIndexSql;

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
    QString display; // the headword as dictionaries write it when the index keeps it folded ("The Hague"), else ""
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

// What the written index holds: its key, the stop words it left out and the enabled
// dictionaries (id and file) in order. known is false for an index written before
// this was recorded: such an index can only be rebuilt.
struct DictIndexedState
{
    bool known = false;
    quint16 key = 0;
    QString stopWords; // StopWordsStamp() at the time of writing
    QVector<DictInfo> dicts;
};

// One dictionary taken out of the index or put into it; `built` holds its entries
// indexed alone (IndexDictFile into an object of its own). A large addition comes
// instead in batches, so that it is never held whole: `batches` indexes the entries a
// batch at a time and gives each built batch to `take` (0, or take's or the file's code).
struct DictIndexChange
{
    using BatchTaker = std::function<int(const CDictIndexSql &batch)>;
    DictInfo dict;
    bool add = false;
    const CDictIndexSql *built = nullptr;
    std::function<int(const BatchTaker &take)> batches;
};

// The brief that the entry at filePos of a dictionary gives word when it is indexed
// (empty when it gives none), for the words whose brief came from a removed dictionary.
// positions: those of the word's entries in that dictionary, in file order.
using DictBriefSource = std::function<QString(const DictInfo &dict, const QVector<qint64> &positions, const QString &word)>;

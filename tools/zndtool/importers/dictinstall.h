#pragma once
// Putting an imported dictionary into a data folder: the data file written through the
// engine's writer (version 3, format 200, fresh key and creation time, a pad block; under
// a temporary name, renamed at the end) and listed the way the manager's Add lists a file.

#include <functional>

#include <QString>
#include <QVector>

#include "dict/dictdata.h"
#include "dict/dictindexsql.h"

struct ImportedDict
{
    QString fileName; // base name of the data file, without ".zndd"
    QString name;     // display name
    int type = 0;     // dictionary type code
    bool bidirectional = false;
};

// Keeps the data files that an import replaces until the index has been rebuilt over the
// new ones. The index records byte offsets into the files, so a new file under an old
// index would show wrong entries: unless commit() is called, the destructor puts every
// replaced file back and removes the files that did not exist before.
class ReplacedDataFiles
{
public:
    ReplacedDataFiles() = default;
    ~ReplacedDataFiles();
    ReplacedDataFiles(const ReplacedDataFiles &) = delete;
    ReplacedDataFiles &operator=(const ReplacedDataFiles &) = delete;

    // Before path is written: a copy of it when it exists. False when the copy fails.
    bool keep(const QString &path);
    // The rebuild succeeded: drops the copies.
    void commit();

private:
    struct Kept
    {
        QString path;
        QString copy; // empty: the file did not exist
    };
    QVector<Kept> m_kept;
    bool m_bCommitted = false;
};

// A stable dictionary id for a data file's base name (31-bit, never 0), so that importing
// the same dictionary again replaces it instead of listing it twice.
[[nodiscard]] quint32 DictIdForFileName(const QString &fileName);

// The entries' split flag for a dictionary: English headwords stay whole ("ice cream" is
// one word of the index), others are split into words (Arabic stop words then left out);
// a bidirectional dictionary is always split, so that the words of its explanations are
// indexed one by one.
[[nodiscard]] int SplitWordsFor(int type, bool bidirectional);

// Shortens the texts of an entry that exceed what a reader accepts (kMaxEntryTextLength
// units; a longer text makes the whole file count as damaged and drop out of the index):
// cut at the last line break that fits, else at the limit. True when anything was cut.
bool FitEntryToLimits(DictItem &item);

// Writes <dataDir>/<fileName>.zndd from items (their split flag set by SplitWordsFor) and
// lists it in list: a dictionary with the same id keeps its place and status and takes the
// new name and type; a new one is appended as enabled, as Add does. Nothing is listed when
// the file cannot be written. Overlong texts are shortened (FitEntryToLimits); shortened,
// when given, receives the number of entries concerned. 0, or a negative DictCode with
// error set. With replaced given, the previous file is kept there first.
int InstallDictionary(const QString &dataDir, const ImportedDict &dict, QVector<DictItem> items,
                      QVector<DictInfo> &list, QString *error, int *shortened = nullptr,
                      ReplacedDataFiles *replaced = nullptr);

// Saves list and rebuilds the index of the data folder (CDictIndexSql on it; RebuildIndex).
// 0, or the rebuild's negative code.
int RebuildDataFolder(const QString &dataDir, const QVector<DictInfo> &list,
                      const std::function<void(const QString &line)> &log = {});

// The current dictionary list of a data folder (creating its database when missing).
QVector<DictInfo> ListedDictionaries(const QString &dataDir);

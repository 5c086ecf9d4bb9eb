#pragma once
// Putting an imported dictionary into a data folder: the data file written through the
// engine's writer (version 3, format 200, fresh key and creation time, a pad block; under
// a temporary name, renamed at the end) and listed the way the manager's Add lists a file.

#include <functional>
#include <memory>

#include <QString>
#include <QVector>

#include "dictdata.h"
#include "dictindexsql.h"

struct ImportedDict
{
    QString fileName; // base name of the data file, without ".zndd"
    QString name;     // display name
    int type = 0;     // dictionary type code
    bool bidirectional = false;
    // Allowed to take the place of an installed dictionary of another name (by the same
    // file name, or by the same display name with another file).
    bool replace = false;
};

// A stable dictionary id for a data file's base name (31-bit, never 0), so that importing
// the same dictionary again replaces it instead of listing it twice.
[[nodiscard]] quint32 DictIdForFileName(const QString &fileName);

// The entries' split flag for a dictionary: English headwords stay whole ("ice cream" is
// one word of the index), others are split into words (Arabic stop words then left out);
// a bidirectional dictionary is always split, so that the words of its explanations are
// indexed one by one.
[[nodiscard]] int SplitWordsFor(int type, bool bidirectional);

// Shortens the texts of an entry that exceed what a reader accepts (kMaxLongEntryTextLength
// units, in a file of the long-text format; a longer text would count as damaged):
// cut at the last line break that fits, else at the limit. True when anything was cut.
bool FitEntryToLimits(DictItem &item);

// Writes the dictionary's data file from items (their split flag set by SplitWordsFor)
// and lists it in list: a dictionary with the same id keeps its place and status and
// takes the new name and type; a new one is appended as enabled, as Add does. The file
// is written under a name no list holds (FreshDataFileName: <fileName>.zndd, or
// <fileName>.1.zndd while that one is listed), and it and the file it replaces are
// noted as pending first (datafilejournal.h): the caller commits the list and index,
// then RemoveUnlistedDataFiles removes the replaced file (or, when the commit failed,
// the new one). Overlong texts are shortened (FitEntryToLimits); shortened, when given,
// receives the number of entries concerned. 0, or a negative DictCode with error set:
// NeedsReplace when it would replace a dictionary of another name without dict.replace;
// DiskFull; WriteFailed the file or the pending note cannot be written. Nothing is listed then.
int InstallDictionary(const QString &dataDir, const ImportedDict &dict, QVector<DictItem> items,
                      QVector<DictInfo> &list, QString *error, int *shortened = nullptr);

// InstallDictionary entry by entry, for a source that is read as it is written, so that
// its entries are never held together:
//   DictInstaller in;
//   if (in.Begin(dataDir, dict, list, &error) == 0) { while (...) in.Add(item); in.Finish(list, &error); }
// Begin makes the checks, notes the files as pending and opens the data file; Finish
// commits it and lists it in list, which must be the list Begin was given. Without Finish
// nothing is written. Codes and messages as InstallDictionary's; Add's code is also that
// of every later Add and of Finish.
class DataFileWriter;
class DictInstaller
{
public:
    DictInstaller();
    ~DictInstaller();
    DictInstaller(const DictInstaller &) = delete;
    DictInstaller &operator=(const DictInstaller &) = delete;

    int Begin(const QString &dataDir, const ImportedDict &dict, const QVector<DictInfo> &list, QString *error);
    // Sets the entry's split flag and shortens overlong texts (FitEntryToLimits).
    int Add(DictItem &item);
    int Finish(QVector<DictInfo> &list, QString *error);
    [[nodiscard]] int Shortened() const { return m_nShortened; }
    [[nodiscard]] qint64 Count() const;

private:
    std::unique_ptr<DataFileWriter> m_writer;
    QString m_strDataDir;
    ImportedDict m_dict;
    QString m_strFile; // base name of the new data file
    QString m_strPath;
    qsizetype m_nSame = -1, m_nSameName = -1; // in the list Begin was given
    int m_nSplit = 1;
    int m_nShortened = 0;
    int m_nFailed = 0;
};

// Saves list and brings the index of the data folder in step with it (CDictIndexSql on
// it; UpdateIndex: only the dictionaries that changed, or a rebuild), then removes the
// data files the list no longer names (RemoveUnlistedDataFiles). 0, or the negative code.
int RebuildDataFolder(const QString &dataDir, const QVector<DictInfo> &list,
                      const std::function<void(const QString &line)> &log = {});

// The current dictionary list of a data folder (creating its database when missing).
QVector<DictInfo> ListedDictionaries(const QString &dataDir);

#pragma once
// Dictionaries in the formats of other programs, added as they are: StarDict (".ifo" with
// its ".idx", ".syn" and ".dict"/".dict.dz"), ABBYY Lingvo DSL (".dsl", ".dsl.dz") and
// MDict (".mdx"). Each reader turns the file into entries (headword, phonetic, the
// description as the page's cleaned HTML) that are written into a data file of our own,
// so the original folder may go away afterwards.

#include <functional>

#include <QString>
#include <QVector>

#include "dictdata.h"
#include "dictimport.h"

enum class ForeignFormat { None, StarDict, Dsl, MDict };

// By the file's name: ".ifo" StarDict; ".dsl", ".dsl.dz" DSL; ".mdx", ".mdd" MDict.
[[nodiscard]] ForeignFormat ForeignFormatOf(const QString &path);
// The file-dialog patterns of one format, from the same list: StarDict -> ["*.ifo"].
[[nodiscard]] QStringList ForeignFilePatterns(ForeignFormat format);

// What a reader makes of a file.
struct ForeignDict
{
    QString name;            // bookname, #NAME, Title (the file's name when it has none)
    QString indexLanguage;   // as the file names them ("English", "Chinese"); may be empty
    QString contentLanguage;
    QVector<DictItem> items; // in the file's order (empty when a sink took them)
    qint64 entries = 0;      // entries read (into items or to the sink), numbered 1, 2, ... in id
    int skipped = 0;         // entries that could not be read (damaged or cut short)
    int code = DictCode::Ok; // NotDictionary: not of its format; OpenFailed, Damaged, TooLarge
    QString error;           // set with code: what is wrong, for the user
};

// Where a reader puts each entry as soon as it is read, in place of ForeignDict::items, so
// that a large dictionary is never held whole: the dictionary as far as it is read (its
// name and languages are known before the first entry) and the entry. A reader that finds
// the file is not of its format, or cannot be read, says so in code before the first entry.
using ForeignEntrySink = std::function<void(const ForeignDict &dict, DictItem &item)>;

// Reads a file of any of the three formats (by its name); with a sink, the entries go to it.
[[nodiscard]] ForeignDict ReadForeignDict(const QString &path, const ForeignEntrySink &sink = {});
// The name ReadForeignDict gives it: the file's own, or else the file's base name.
[[nodiscard]] QString ForeignDictName(const ForeignDict &dict, const QString &path);

// The dictionary type for the languages the file names, or else those of the script of
// its headwords and descriptions (Arabic, Chinese, anything else English): an English
// index with Chinese descriptions is EN-CN, Latin on both sides English.
[[nodiscard]] int ForeignDictType(const ForeignDict &dict);

// The data file's base name for a source: its format and its name without the format's
// extensions, other characters than letters, digits, '-' and '_' as '_':
//   "/x/CzEn 2.4.ifo" -> "stardict-CzEn_2_4";  "a/b.dsl.dz" -> "dsl-b"
[[nodiscard]] QString ForeignDataFileName(const QString &path);

// Helpers the readers share.
namespace ForeignText {
// Plain source text as page HTML: escaped, line ends as line breaks.
[[nodiscard]] QString PlainToHtml(QStringView text);
// Gives the next entry of d its id and puts it into d.items, or to sink when there is one.
void Put(ForeignDict &d, const ForeignEntrySink &sink, DictItem &&item);
// The description of a source entry for the page: cleaned, at most a long entry text long
// (kMaxLongEntryTextLength).
[[nodiscard]] QString PageHtml(QStringView html);
} // namespace ForeignText

// What the manager's Add and "zndtool add" do with such a file: read it, write its data
// file into the data folder (pending until a saved list names it) and append it to list as
// enabled; a dictionary added from the same file before is replaced in its place. code
// and error say why nothing was added (the file is not of its format, cannot be read, has
// no readable entry, or its name is taken by another dictionary and replace is false);
// skipped counts the entries of the source that were left out.
DictAddResult AddForeignDictFile(const QString &source, const QString &dataDir, QVector<DictInfo> &list,
                                 bool replace = false);

// What an import may decide in place of the file (zndtool's --name, --file, --type).
struct ForeignImportOptions
{
    QString name;     // empty: the file's (ForeignDictName)
    QString fileName; // empty: ForeignDataFileName
    int type = 0;     // 0: by the languages the file names, else the script of its first entries
    bool replace = false;
};
// AddForeignDictFile with options. The entries go into the data file as they are read
// (DictInstaller); only the first kForeignTypeSample are held, until the type is known.
// shortened, when given, counts the entries whose texts were too long and were cut.
inline constexpr int kForeignTypeSample = 1000;
DictAddResult InstallForeignDict(const QString &source, const QString &dataDir, QVector<DictInfo> &list,
                                 const ForeignImportOptions &options, int *shortened = nullptr);

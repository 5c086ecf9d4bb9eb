#pragma once
// Dictionaries in the formats of other programs, added as they are: StarDict (".ifo" with
// its ".idx", ".syn" and ".dict"/".dict.dz"), ABBYY Lingvo DSL (".dsl", ".dsl.dz") and
// MDict (".mdx"). Each reader turns the file into entries (headword, phonetic, the
// description as the page's cleaned HTML) that are written into a data file of our own,
// so the original folder may go away afterwards.

#include <QString>
#include <QVector>

#include "dict/dictdata.h"
#include "dict/dictimport.h"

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
    QVector<DictItem> items; // in the file's order
    int skipped = 0;         // entries that could not be read (damaged or cut short)
    int code = DictCode::Ok; // NotDictionary: not of its format; OpenFailed, Damaged, TooLarge
    QString error;           // set with code: what is wrong, for the user
};

// Reads a file of any of the three formats (by its name).
[[nodiscard]] ForeignDict ReadForeignDict(const QString &path);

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

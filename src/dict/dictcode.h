#pragma once
// Result codes of the dictionary engine, named once, and the one text for each that
// zndtool and the dialogs show. 0 is success; lookups that return an id use -1 for
// "not found".

#include <QString>

namespace DictCode {
inline constexpr int Ok = 0;
inline constexpr int NotFound = -1;           // a lookup found nothing
inline constexpr int EmptyDataPath = -301;    // empty data-folder path
inline constexpr int OpenFailed = -401;       // a file or the database cannot be opened, or nothing found
inline constexpr int EmptyWord = -402;        // empty word given to the index build
inline constexpr int PrefixNotFound = -404;   // prefix not in the word index file
inline constexpr int NoDevice = -405;         // empty path or no device
inline constexpr int NotCurrentLayout = -406; // data-file header not of the current layout
inline constexpr int CopyFailed = -407;       // copying a dictionary file failed (or destination exists)
inline constexpr int Damaged = -408;          // length out of range, pad above 255, file cut short
inline constexpr int UnsafeName = -409;       // a file name that would leave the data folder
inline constexpr int AlreadyListed = -410;    // a dictionary with the same id is already listed
inline constexpr int WriteFailed = -411;      // writing a file or the index failed; nothing was changed
inline constexpr int FileInUse = -412;        // the destination is the data file of another listed dictionary
inline constexpr int Cancelled = -413;        // the rebuild was cancelled; the index was not changed
inline constexpr int DatabaseBusy = -414;     // another program is using the database (a lock held too long)
inline constexpr int DatabaseBroken = -415;   // the database file is damaged or not a database
inline constexpr int NotDictionary = -416;    // a file of neither data-file layout
inline constexpr int DiskFull = -417;         // no space left while writing; nothing was changed
inline constexpr int NoReadableEntry = -418;  // a dictionary or source in which no entry can be read
inline constexpr int TooLarge = -419;         // a source above the size an import reads
inline constexpr int NeedsReplace = -420;     // would replace an installed dictionary of another name
inline constexpr int ReadOnly = -421;         // the data folder or the database cannot be written
inline constexpr int ForeignDatabase = -422;  // the database file belongs to another program
inline constexpr int UnmergedLog = -423;      // a read-only folder keeps a write-ahead log that cannot be read
} // namespace DictCode

// The user's text for a code, translated in the context "DictCode" ("not a dictionary
// file", "disk full", ...); an unknown code gives "error <code>".
[[nodiscard]] QString DictCodeMessage(int code);

// A failed change, said once with its cause and that nothing changed:
//   DatabaseBusy -> "the database is busy: another program is using it; nothing was changed"
//   WriteFailed  -> "writing failed; nothing was changed" (not twice)
[[nodiscard]] QString NothingChangedMessage(int code);

// A database that cannot be used, said so with where it is:
//   "The dictionary database \"/d/znddict.znd\" is busy: another program holds it locked. ..."
// Empty for DictCode::Ok.
[[nodiscard]] QString DatabaseProblemMessage(int code, const QString &databasePath);

// The note for a database opened read-only:
//   "The dictionary database \"/d/znddict.znd\" is in a folder that cannot be written: ..."
[[nodiscard]] QString ReadOnlyDatabaseNote(const QString &databasePath);
// The note for a database a newer version of the program wrote (opened read-only):
//   "The dictionary database \"/d/znddict.znd\" was written by a newer version of Zindar Dict: ..."
[[nodiscard]] QString NewerDatabaseNote(const QString &databasePath);

// A dictionary whose data file cannot be read, said with its name:
//   ("WordNet 3.0", true) -> "WordNet 3.0: its file is missing"; false -> "...: its file is damaged"
[[nodiscard]] QString DictFileProblem(const QString &name, bool missing);

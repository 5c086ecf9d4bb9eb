#pragma once
// Dictionary data files (".zndd"): the header, the entries, and the static functions
// that read, write, scramble and convert them. Everything in a file except the key is
// scrambled with the file's own key, ScrambleKind::File; integers are little-endian.
//
// Layout (version 3): header | u32 P, P pad bytes | entries back to back. Format 200 holds
// entry texts of at most 10,240 units; format 201 (written only for a file that needs it, a
// foreign dictionary with longer articles) up to 1,048,576, in the same layout.
//   header: version, format, dictId, type (u32), created (64-bit), count, bidirectional,
//           reserved (u32), key (clear u32), name, fileName, note1, note2 (counted texts)
//   entry:  splitWords (u32), id (64-bit), word, phonetic, synonym, desc, comment, kind,
//           example, extra (counted texts)
//   counted text: u32 length L (scrambled), then L UTF-16LE units (scrambled, raw units)
//
// Readers never read past a stored limit or past the end of the file: a damaged file
// gives DictCode::Damaged and a reset header or entry.

#include <memory>

#include <QIODevice>
#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include "dictcode.h"

// Limits of stored text lengths, in UTF-16 code units.
inline constexpr int kMaxHeaderTextLength = 2048;
inline constexpr int kMaxEntryTextLength = 10240;
inline constexpr int kMaxLongEntryTextLength = 1 << 20; // in files of kLongTextFormat
inline constexpr int kMaxPadLength = 255;
// An entry whose eight texts are empty: 4 + 8 + 8 * 4 bytes.
inline constexpr int kMinEntrySize = 44;
// Version and format written by this program.
inline constexpr quint32 kCurrentVersion = 3;
inline constexpr quint32 kCurrentFormat = 200;
inline constexpr quint32 kLongTextFormat = 201;

struct DictHeader
{
    quint32 version = 0;
    quint32 format = 0;
    quint32 dictId = 0;
    quint32 type = 0;
    qint64 created = 0; // milliseconds since 1970-01-01 UTC
    quint32 count = 0;
    quint32 bidirectional = 0;
    quint32 reserved = 0;
    quint16 key = 0;
    QString name;
    QString fileName; // base name of the data file, without ".zndd"
    QString note1;
    QString note2;

    // Current layout as ReadEntryAt accepts it: version above 2 or format above 199.
    [[nodiscard]] bool isCurrentLayout() const { return version > 2 || format > 199; }
    // The longest entry text a reader accepts in this file.
    [[nodiscard]] int entryTextLimit() const
    {
        return format == kLongTextFormat ? kMaxLongEntryTextLength : kMaxEntryTextLength;
    }
};

struct DictItem
{
    int splitWords = 1;
    qint64 id = 0;
    QString word;
    QString phonetic;
    QString synonym;
    QString desc;
    QString comment;
    QString kind;
    QString example;
    QString extra;
};

class CDictData
{
public:
    static int InitHeader(DictHeader &header);
    // Stored (still scrambled) values, key in clear. -405 without a device; -408 for a
    // damaged or cut-short header (the header is then reset).
    static int ReadHeader(DictHeader &header, QIODevice *device);
    static int UnscrambleHeader(DictHeader &header);
    static int ScrambleHeader(DictHeader &header);
    // header already scrambled. -405 without a device; -411 when a write fails.
    static int WriteHeader(const DictHeader &header, QIODevice *device);
    // Reads the pad block after a header of version 3 or later; -408 for P above 255 or
    // a short file.
    static int SkipPadBlock(QIODevice *device);
    // Writes a pad block of random length 0..255 with filler bytes.
    static int WritePadBlock(QIODevice *device);

    // Stored (still scrambled) values. -405 without a device; -408 for a damaged or
    // cut-short entry, or a text above limit (the entry is then reset).
    static int ReadEntry(DictItem &item, QIODevice *device, quint16 key, int limit = kMaxEntryTextLength);
    static int UnscrambleEntry(DictItem &item, quint16 key);
    static int ScrambleEntry(DictItem &item, quint16 key);
    // item already scrambled. -405 without a device; -411 when a write fails.
    static int WriteEntry(const DictItem &item, QIODevice *device, quint16 key);

    // One entry by absolute offset: 0; -405 empty path; -401 cannot open; -406 header of
    // the older layout; -408 damaged header or entry, or an offset outside the file.
    // On failure the entry is reset.
    static int ReadEntryAt(const QString &path, qint64 offset, DictItem &item);

    // Key/value form for synchronisation: word, desc, kind, phonetic, synonym, comment,
    // example. Empty when word is empty.
    static QMap<QString, QString> EntryToMap(const DictItem &item);
    // Sets the seven fields (missing keys give empty texts); leaves extra, id, splitWords.
    static void EntryFromMap(const QMap<QString, QString> &map, DictItem &item);

    // --- Source import (dictimport.cpp) ---
    // Header of a source or data file, in either layout: 0; -405 empty path; -401 cannot
    // open; NotDictionary neither layout, not a dictionary file (shorter than an older header, or
    // an older header whose version and format would count as current). A file counts as current only when its
    // header reads consistently as current (see IsConsistentCurrentHeader); otherwise
    // the 292-byte older header is used.
    static int ReadHeaderInfo(const QString &path, DictHeader &header);
    // The 292 bytes of an older header (missing bytes count as zero).
    static DictHeader ParseOldHeader(const QByteArray &bytes);
    // Copies a current-layout source byte for byte (-407 when it fails or dst exists), or
    // converts an older one (ConvertOldDict). Negative codes of ReadHeaderInfo as they are.
    static int ImportDictFile(const QString &src, const QString &dst);
    // Converts an older-layout source into a version-3 data file with a new key and
    // creation time. 0; -401 empty path or a file that cannot be opened; -411 write failed
    // (-417 when the disk is full);
    // -408 the source is damaged: the entries before the damage are kept; NoReadableEntry not one
    // entry converted (an all-zero file).
    static int ConvertOldDict(const QString &src, const QString &dst);
};

// Reads every entry of a data file in file order, as the index build and the check
// before listing do. A damaged entry is skipped: the reader looks for the next place
// from which whole entries read again (an entry with a headword, a split flag below
// 256, and two more entries or the end of the file after it), so one bad entry costs
// only itself. Reading stops after the header's count or at the end of the file, so a
// count larger than the entries is read up to the last whole entry.
//   DictEntryReader r;
//   if (r.Open(path) == 0) while (r.Next(item, offset)) ...;   r.Skipped()
class DictEntryReader
{
public:
    DictEntryReader();
    ~DictEntryReader();
    DictEntryReader(const DictEntryReader &) = delete;
    DictEntryReader &operator=(const DictEntryReader &) = delete;

    // 0; -401 cannot open; -408 damaged header or pad block; -406 version below 2 or
    // format below 200.
    int Open(const QString &path);
    // The same on the bytes of a file.
    int OpenBytes(const QByteArray &bytes);
    [[nodiscard]] const DictHeader &Header() const { return m_header; }
    // The next readable entry, unscrambled, and its offset; false at the end.
    bool Next(DictItem &item, qint64 &offset);
    // Damaged places skipped so far (each at least one entry).
    [[nodiscard]] int Skipped() const { return m_nSkipped; }
    [[nodiscard]] qint64 EntriesRead() const { return m_nRead; }

private:
    int Start();
    void ReleaseReadPages();
    bool ParseAt(qint64 pos, DictItem *item, qint64 &next, bool strict) const;
    bool PlausibleStart(qint64 pos) const;

    struct Mapping;
    std::unique_ptr<Mapping> m_map;
    const uchar *m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_pos = 0;
    qint64 m_released = 0; // mapped bytes before it are given back (see Next)
    DictHeader m_header;
    qint64 m_nRead = 0;
    int m_nSkipped = 0;
};

// Why a write to file failed: DictCode::DiskFull when the disk is full (the error says so,
// or less than kDiskFullMargin bytes are left where the file lies), else WriteFailed.
inline constexpr qint64 kDiskFullMargin = 64 * 1024;
class QFileDevice;
[[nodiscard]] int WriteFailureCode(const QFileDevice &file);

// Writes a whole data file of the current layout: version 3, format 200 (201 when a text
// is longer than kMaxEntryTextLength; texts are at most kMaxLongEntryTextLength), a fresh key
// and creation time when header.key / header.created are 0, count = items.size(), a pad
// block. Written under a temporary name and renamed at the end, so a failure leaves
// nothing behind and an existing file unchanged. offsets, when given, receives the byte
// offset of every entry. The file gets the data files' permissions. 0; -405 empty path;
// DiskFull; WriteFailed when writing fails otherwise.
int WriteDataFile(const QString &path, DictHeader header, const QVector<DictItem> &items,
                  QVector<qint64> *offsets = nullptr);

// Gives a data file the permissions every installed data file has (read and write for
// the owner, read for others, as the user's umask allows), whichever way it was made.
bool SetDataFilePermissions(const QString &path);

// A base name that stays inside the data folder once ".zndd" is appended.
//   "quran_cn" -> true;  "../x", "a/b", "/etc/x", "", ".." -> false
[[nodiscard]] bool IsSafeDictFileName(const QString &name);

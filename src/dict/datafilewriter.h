#pragma once
// Writing a data file entry by entry, so that a large dictionary goes to disk as it is read
// instead of being held whole:
//   DataFileWriter w;
//   if (w.Open(path, header) == 0) { for (...) w.Add(item); w.Commit(); }
// The header is written first and again by Commit with the final count (and format 201 when
// an entry holds a text longer than kMaxEntryTextLength). The file is written under a
// temporary name and renamed by Commit, so a failure or a writer destroyed without Commit
// leaves nothing behind and an existing file unchanged.

#include <memory>

#include <QString>

#include "dictdata.h"

class QSaveFile;

class DataFileWriter
{
public:
    DataFileWriter();
    ~DataFileWriter();
    DataFileWriter(const DataFileWriter &) = delete;
    DataFileWriter &operator=(const DataFileWriter &) = delete;

    // Version 3, format 200, a fresh key and creation time when header.key / header.created
    // are 0, a pad block. 0; -405 empty path; DiskFull; WriteFailed writing fails.
    int Open(const QString &path, DictHeader header);
    // One entry (unscrambled), at the byte offset *offset when given. 0; -419 a text
    // longer than kMaxLongEntryTextLength (nothing written); DiskFull / WriteFailed as Open.
    int Add(const DictItem &item, qint64 *offset = nullptr);
    // The header with the count, the file renamed into place with the data files'
    // permissions. 0, or DiskFull / WriteFailed (nothing left behind).
    int Commit();
    [[nodiscard]] qint64 Count() const { return m_nCount; }

private:
    std::unique_ptr<QSaveFile> m_file;
    QString m_strPath;
    DictHeader m_header; // unscrambled
    qint64 m_nCount = 0;
    bool m_bLong = false;
    int m_nFailed = 0; // a write that failed: every later call says it
};

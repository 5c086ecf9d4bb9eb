#pragma once
// Reading dictionary data stored plain, gzip-compressed, or as dictzip: gzip whose extra
// field "RA" lists the compressed sizes of chunks of equal inflated length, each of which
// inflates on its own, so that any range is read by inflating only the chunks it covers.

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QVector>

#include "dictimport.h"

// Reads a whole file, inflating gzip (and so dictzip) data; a file that is not gzip is
// returned as it is. False with a message when the file cannot be read or is damaged, or
// when the file or its inflated text is larger than limit (inflating stops there).
bool readGzipOrPlainFile(const QString &path, QByteArray &out, QString *error, qint64 limit = kMaxSourceBytes);

// Random access to a plain or dictzip file; a gzip file without the chunk table is
// inflated once into memory (within kMaxSourceBytes).
class CDictzipFile
{
public:
    // False with a message when the file cannot be opened or its header is damaged.
    bool Open(const QString &path, QString *error);
    // The `length` bytes at `offset` of the inflated data. False when the range runs
    // past the end or a chunk it needs is damaged.
    bool Read(qint64 offset, qint64 length, QByteArray &out);
    // All the inflated data that reads, chunk by chunk. False when the file is cut short or
    // a chunk is damaged: out then holds the chunks before that one.
    bool ReadAll(QByteArray &out);
    // The same piece by piece (a chunk, or 64 KiB of a plain file), so that it is never held
    // whole: take gets each piece; false as ReadAll, take having had the pieces before.
    bool ReadPieces(const std::function<void(QByteArrayView piece)> &take);
    // Size of the inflated data (-1 when not known: a dictzip file's is the chunks' total).
    [[nodiscard]] qint64 Size() const { return m_size; }
    [[nodiscard]] bool IsDictzip() const { return !m_chunkOffsets.isEmpty(); }

private:
    bool Chunk(qsizetype index, QByteArray *&data);

    QFile m_file;
    qint64 m_size = -1;
    QByteArray m_whole;          // a plain or gzip file read whole (when m_plain is false)
    bool m_plain = false;        // read straight from the file
    qint64 m_chunkLength = 0;
    QVector<qint64> m_chunkOffsets; // in the file, one more than chunks: the end
    // The last chunks inflated (entries are mostly read in file order).
    struct Cached
    {
        qsizetype index = -1;
        QByteArray data;
    };
    Cached m_cache[2];
    int m_nextCache = 0;
    bool m_bCut = false; // the chunk table lists chunks past the end of the file
};

#pragma once
// Test-only writers of other programs' dictionary files, from the formats' published
// descriptions: dictzip, StarDict (.ifo, .idx, .syn, .dict[.dz]).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <zlib.h>

namespace ForeignFixtures {

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray be64(quint64 v)
{
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// gzip with the dictzip chunk table: each chunk of chunkLength inflated bytes ends with a
// full flush, so that it inflates on its own.
inline QByteArray dictzip(const QByteArray &data, int chunkLength = 1000)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray body;
    QVector<quint16> sizes;
    for (qsizetype at = 0; at < data.size() || sizes.isEmpty(); at += chunkLength) {
        const QByteArray chunk = data.mid(at, chunkLength);
        const bool last = at + chunkLength >= data.size();
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData()));
        z.avail_in = uInt(chunk.size());
        const qsizetype before = body.size();
        int rc;
        do {
            char buf[4096];
            z.next_out = reinterpret_cast<Bytef *>(buf);
            z.avail_out = sizeof buf;
            rc = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
            body.append(buf, qsizetype(sizeof buf - z.avail_out));
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
        sizes.append(quint16(body.size() - before));
        if (last)
            break;
    }
    deflateEnd(&z);
    QByteArray extra = "RA" + le16(quint16(6 + 2 * sizes.size())) + le16(1) + le16(quint16(chunkLength))
        + le16(quint16(sizes.size()));
    for (quint16 s : sizes)
        extra += le16(s);
    QByteArray out("\x1f\x8b\x08\x04\0\0\0\0\x02\x03", 10);
    out += le16(quint16(extra.size())) + extra + body;
    QByteArray trailer(8, '\0');
    qToLittleEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))),
                    trailer.data());
    qToLittleEndian(quint32(data.size()), trailer.data() + 4);
    return out + trailer;
}

struct StarDictEntry
{
    QByteArray word;
    QByteArray data; // the record as it is stored
};

struct StarDictFiles
{
    QString ifo, idx, syn, dict;
};

// Writes <dir>/<base>.ifo, .idx and .dict (.dict.dz with dz) in the entries' order, and
// .syn when synonyms (word, .idx entry number) are given.
inline StarDictFiles writeStarDict(const QString &dir, const QString &base, const QVector<StarDictEntry> &entries,
                                   const QByteArray &sameTypes, bool dz = false, bool bits64 = false,
                                   const QVector<QPair<QByteArray, quint32>> &synonyms = {},
                                   const QByteArray &bookname = "Fixture")
{
    StarDictFiles f;
    const QString b = dir + QLatin1Char('/') + base;
    QByteArray idx, dict;
    for (const StarDictEntry &e : entries) {
        idx += e.word + '\0' + (bits64 ? be64(quint64(dict.size())) : be32(quint32(dict.size())))
            + be32(quint32(e.data.size()));
        dict += e.data;
    }
    QByteArray ifo = "StarDict's dict ifo file\nversion=" + QByteArray(bits64 ? "3.0.0" : "2.4.2") + "\nbookname="
        + bookname + "\nwordcount=" + QByteArray::number(entries.size()) + "\nidxfilesize="
        + QByteArray::number(idx.size()) + "\n";
    if (bits64)
        ifo += "idxoffsetbits=64\n";
    if (!sameTypes.isEmpty())
        ifo += "sametypesequence=" + sameTypes + "\n";
    if (!synonyms.isEmpty()) {
        QByteArray syn;
        for (const auto &s : synonyms)
            syn += s.first + '\0' + be32(s.second);
        ifo += "synwordcount=" + QByteArray::number(synonyms.size()) + "\n";
        f.syn = b + QStringLiteral(".syn");
        write(f.syn, syn);
    }
    f.ifo = b + QStringLiteral(".ifo");
    f.idx = b + QStringLiteral(".idx");
    f.dict = b + (dz ? QStringLiteral(".dict.dz") : QStringLiteral(".dict"));
    write(f.ifo, ifo);
    write(f.idx, idx);
    write(f.dict, dz ? dictzip(dict) : dict);
    return f;
}

// A DSL file's bytes in one of its encodings, with its byte order mark.
enum class DslEncoding { Utf16LE, Utf16BE, Utf8 };
inline QByteArray dslBytes(const QString &text, DslEncoding e)
{
    if (e == DslEncoding::Utf8)
        return "\xEF\xBB\xBF" + text.toUtf8();
    QByteArray out(e == DslEncoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF");
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xff), hi = char(c.unicode() >> 8);
        out.append(e == DslEncoding::Utf16LE ? lo : hi).append(e == DslEncoding::Utf16LE ? hi : lo);
    }
    return out;
}

} // namespace ForeignFixtures

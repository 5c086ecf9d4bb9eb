#pragma once
// A test-only writer of MDict ".mdx" files (versions 1.2 and 2.0), from the format's
// published description: header, key block table (compressed and enciphered in 2.0),
// key blocks and record blocks stored plain, LZO or zlib.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <lzo/lzo1x.h>
#include <zlib.h>

#include "mdictsource.h"

namespace MdictFixture {

struct Options
{
    bool v2 = true;
    int keyCompression = 2;    // 0 plain, 1 LZO, 2 zlib
    int recordCompression = 2;
    bool encipherKeyTable = true; // Encrypted="2"
    bool utf16 = false;           // Encoding="UTF-16", else UTF-8
    QString title = QStringLiteral("Fixture MDict");
    QString extraAttributes;      // e.g. Encrypted="1" in place of the default
    int keysPerBlock = 3;
    int recordBlockSize = 50;     // records run across the blocks' boundaries
};

inline QByteArray number(qint64 v, int width)
{
    QByteArray b(width, '\0');
    if (width == 8)
        qToBigEndian(quint64(v), b.data());
    else if (width == 4)
        qToBigEndian(quint32(v), b.data());
    else if (width == 2)
        qToBigEndian(quint16(v), b.data());
    else
        b[0] = char(v);
    return b;
}

inline QByteArray pack(const QByteArray &data, int type)
{
    QByteArray out(8, '\0');
    qToLittleEndian(quint32(type), out.data());
    qToBigEndian(quint32(adler32(1, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))),
                 out.data() + 4);
    if (type == 0)
        return out + data;
    if (type == 1) {
        lzo_init();
        QByteArray buf(data.size() + data.size() / 16 + 64 + 3, '\0');
        QByteArray work(LZO1X_1_MEM_COMPRESS, '\0');
        lzo_uint length = 0;
        lzo1x_1_compress(reinterpret_cast<const uchar *>(data.constData()), lzo_uint(data.size()),
                         reinterpret_cast<uchar *>(buf.data()), &length, work.data());
        return out + buf.left(qsizetype(length));
    }
    uLongf length = compressBound(uLong(data.size()));
    QByteArray buf(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef *>(buf.data()), &length, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), 9);
    return out + buf.left(qsizetype(length));
}

inline QByteArray encode(const QString &s, bool utf16)
{
    return utf16 ? QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2) : s.toUtf8();
}

// The file's bytes for the entries (key, record) in that order.
inline QByteArray mdx(const QVector<QPair<QString, QString>> &entries, const Options &o = {})
{
    const int w = o.v2 ? 8 : 4;
    const QByteArray nul = o.utf16 ? QByteArray(2, '\0') : QByteArray(1, '\0');
    QByteArray records;
    QVector<qint64> offsets;
    for (const auto &e : entries) {
        offsets.append(records.size());
        records += encode(e.second, o.utf16) + nul;
    }
    QByteArray keyBlocks, info;
    for (qsizetype first = 0; first < entries.size(); first += o.keysPerBlock) {
        const qsizetype last = std::min<qsizetype>(first + o.keysPerBlock, entries.size()) - 1;
        QByteArray block;
        for (qsizetype i = first; i <= last; ++i)
            block += number(offsets[i], w) + encode(entries[i].first, o.utf16) + nul;
        const QByteArray packed = pack(block, o.keyCompression);
        info += number(last - first + 1, w);
        for (qsizetype i : {first, last}) {
            info += number(entries[i].first.size(), o.v2 ? 2 : 1) + encode(entries[i].first, o.utf16);
            if (o.v2)
                info += nul;
        }
        info += number(packed.size(), w) + number(block.size(), w);
        keyBlocks += packed;
    }
    const qint64 blockCount = (entries.size() + o.keysPerBlock - 1) / o.keysPerBlock;
    QByteArray infoStored = info;
    if (o.v2) {
        infoStored = pack(info, 2);
        if (o.encipherKeyTable) {
            const QByteArray key = Ripemd128(infoStored.mid(4, 4) + QByteArray("\x95\x36\0\0", 4));
            infoStored = infoStored.left(8) + MdictEncipher(QByteArrayView(infoStored).sliced(8), key);
        }
    }
    const QString encrypted = o.extraAttributes.contains(QLatin1String("Encrypted"))
        ? QString()
        : QStringLiteral(" Encrypted=\"%1\"").arg(o.v2 && o.encipherKeyTable ? 2 : 0);
    const QString headerText = QStringLiteral("<Dictionary GeneratedByEngineVersion=\"%1\" RequiredEngineVersion=\"%1\"%2 "
                                              "Encoding=\"%3\" Format=\"Html\" Title=\"%4\" %5/>\r\n")
                                   .arg(o.v2 ? QStringLiteral("2.0") : QStringLiteral("1.2"), encrypted,
                                        o.utf16 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8"), o.title,
                                        o.extraAttributes)
                               + QChar(0);
    const QByteArray header(reinterpret_cast<const char *>(headerText.utf16()), headerText.size() * 2);
    QByteArray out = number(header.size(), 4) + header;
    QByteArray sum(4, '\0');
    qToLittleEndian(quint32(adler32(1, reinterpret_cast<const Bytef *>(header.constData()), uInt(header.size()))),
                    sum.data());
    out += sum;
    QByteArray keyHead = number(blockCount, w) + number(entries.size(), w);
    if (o.v2)
        keyHead += number(info.size(), 8);
    keyHead += number(infoStored.size(), w) + number(keyBlocks.size(), w);
    out += keyHead;
    if (o.v2)
        out += number(qint64(adler32(1, reinterpret_cast<const Bytef *>(keyHead.constData()), uInt(keyHead.size()))), 4);
    out += infoStored + keyBlocks;
    QByteArray recordInfo, recordBlocks;
    qint64 recordBlockCount = 0;
    for (qsizetype at = 0; at < records.size(); at += o.recordBlockSize) {
        const QByteArray part = records.mid(at, o.recordBlockSize);
        const QByteArray packed = pack(part, o.recordCompression);
        recordInfo += number(packed.size(), w) + number(part.size(), w);
        recordBlocks += packed;
        ++recordBlockCount;
    }
    out += number(recordBlockCount, w) + number(entries.size(), w) + number(recordInfo.size(), w)
        + number(recordBlocks.size(), w) + recordInfo + recordBlocks;
    return out;
}

} // namespace MdictFixture

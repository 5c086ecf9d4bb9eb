#include "dictzip.h"

#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

bool readGzipOrPlainFile(const QString &path, QByteArray &out, QString *error, qint64 limit)
{
    out.clear();
    if (QFileInfo(path).size() > limit) {
        if (error)
            *error = SourceTooLargeMessage(path, limit);
        return false;
    }
    // gzread passes data through unchanged when the file has no gzip header.
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!gz) {
        if (error)
            *error = QStringLiteral("cannot open \"%1\"").arg(path);
        return false;
    }
    gzbuffer(gz, 1 << 16);
    char buf[1 << 16];
    for (;;) {
        const int n = gzread(gz, buf, sizeof buf);
        if (n < 0) {
            int code = 0;
            const char *msg = gzerror(gz, &code);
            if (error)
                *error = QStringLiteral("cannot read \"%1\": %2").arg(path, QString::fromUtf8(msg));
            gzclose(gz);
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        if (n > limit - out.size()) {
            if (error)
                *error = SourceTooLargeMessage(path, limit);
            gzclose(gz);
            out.clear();
            return false;
        }
        out.append(buf, n);
    }
    // gzread ends quietly at a cut-short stream; zlib reports it through these two.
    int code = Z_OK;
    gzerror(gz, &code);
    const int closed = gzclose(gz);
    if (code != Z_OK || closed != Z_OK) {
        if (error)
            *error = QStringLiteral("\"%1\" is cut short or damaged").arg(path);
        out.clear();
        return false;
    }
    return true;
}

namespace {
constexpr qint64 kMaxChunkLength = 1 << 20;
}

bool CDictzipFile::Open(const QString &path, QString *error)
{
    const auto failed = [&](const QString &text) {
        if (error)
            *error = text.arg(path);
        return false;
    };
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot open \"%1\""));
    const QByteArray head = m_file.read(1 << 17); // room for the largest extra field
    const auto byte = [&](qsizetype i) { return i < head.size() ? uchar(head.at(i)) : 0; };
    if (byte(0) != 0x1f || byte(1) != 0x8b) {
        m_plain = true;
        m_size = m_file.size();
        return true;
    }
    const uchar flags = byte(3);
    qsizetype p = 10;
    if (byte(2) == 8 && (flags & 4)) {
        const qsizetype xlen = qFromLittleEndian<quint16>(head.constData() + p);
        p += 2;
        const qsizetype end = p + xlen;
        if (end > head.size())
            return failed(QStringLiteral("\"%1\" is damaged: its gzip header runs past its end"));
        while (p + 4 <= end) {
            const qsizetype len = qFromLittleEndian<quint16>(head.constData() + p + 2);
            if (byte(p) == 'R' && byte(p + 1) == 'A' && len >= 6 && p + 4 + len <= end) {
                const char *ra = head.constData() + p + 4;
                m_chunkLength = qFromLittleEndian<quint16>(ra + 2);
                const qsizetype count = qFromLittleEndian<quint16>(ra + 4);
                if (m_chunkLength <= 0 || 6 + 2 * count > len)
                    return failed(QStringLiteral("\"%1\" is damaged: its chunk table is wrong"));
                m_chunkOffsets.resize(count + 1);
                qint64 size = 0;
                for (qsizetype i = 0; i < count; ++i) {
                    m_chunkOffsets[i] = size;
                    size += qFromLittleEndian<quint16>(ra + 6 + 2 * i);
                }
                m_chunkOffsets[count] = size;
            }
            p += 4 + len;
        }
        p = end;
    }
    if (!m_chunkOffsets.isEmpty()) {
        // Past the name, the comment and the header's checksum the chunks begin.
        const auto skipText = [&] {
            const qsizetype z = head.indexOf('\0', p);
            p = z < 0 ? head.size() + 1 : z + 1;
        };
        if (flags & 8)
            skipText();
        if (flags & 16)
            skipText();
        if (flags & 2)
            p += 2;
        if (p > head.size())
            return failed(QStringLiteral("\"%1\" is damaged: its gzip header runs past its end"));
        for (qint64 &o : m_chunkOffsets)
            o += p;
        // A file cut short keeps the chunks it still holds whole.
        qsizetype whole = 0;
        while (whole + 1 < m_chunkOffsets.size() && m_chunkOffsets.at(whole + 1) <= m_file.size())
            ++whole;
        m_bCut = whole + 1 < m_chunkOffsets.size();
        m_chunkOffsets.resize(whole + 1);
        if (m_chunkLength > kMaxChunkLength)
            return failed(QStringLiteral("\"%1\" is damaged: its chunk table is wrong"));
        m_size = qint64(m_chunkOffsets.size() - 1) * m_chunkLength;
        return true;
    }
    // gzip without the table: inflated once.
    m_file.close();
    if (!readGzipOrPlainFile(path, m_whole, error))
        return false;
    m_size = m_whole.size();
    return true;
}

bool CDictzipFile::Chunk(qsizetype index, QByteArray *&data)
{
    for (Cached &c : m_cache) {
        if (c.index == index) {
            data = &c.data;
            return true;
        }
    }
    Cached &slot = m_cache[m_nextCache];
    m_nextCache = (m_nextCache + 1) % 2;
    slot.index = -1;
    const qint64 start = m_chunkOffsets.at(index);
    const qint64 length = m_chunkOffsets.at(index + 1) - start;
    if (!m_file.seek(start))
        return false;
    const QByteArray packed = m_file.read(length);
    if (packed.size() != length)
        return false;
    slot.data.resize(m_chunkLength);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef *>(slot.data.data());
    z.avail_out = uInt(slot.data.size());
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    const qint64 got = slot.data.size() - z.avail_out;
    inflateEnd(&z);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        return false;
    slot.data.resize(got);
    slot.index = index;
    data = &slot.data;
    return true;
}

bool CDictzipFile::Read(qint64 offset, qint64 length, QByteArray &out)
{
    out.clear();
    if (offset < 0 || length < 0 || (m_size >= 0 && (offset > m_size || length > m_size - offset)))
        return false;
    if (length == 0)
        return true;
    if (m_plain) {
        if (!m_file.seek(offset))
            return false;
        out = m_file.read(length);
        return out.size() == length;
    }
    if (m_chunkOffsets.isEmpty()) {
        out = m_whole.mid(offset, length);
        return out.size() == length;
    }
    out.reserve(length);
    qint64 at = offset;
    while (out.size() < length) {
        const qsizetype index = qsizetype(at / m_chunkLength);
        QByteArray *chunk = nullptr;
        if (index >= m_chunkOffsets.size() - 1 || !Chunk(index, chunk))
            return false;
        const qint64 within = at - qint64(index) * m_chunkLength;
        if (within >= chunk->size())
            return false;
        const qint64 take = std::min<qint64>(chunk->size() - within, length - out.size());
        out.append(chunk->constData() + within, take);
        at += take;
    }
    return true;
}

bool CDictzipFile::ReadAll(QByteArray &out)
{
    out.clear();
    if (m_plain) {
        if (!m_file.seek(0))
            return false;
        out = m_file.readAll();
        return true;
    }
    bool tooLarge = false;
    const bool whole = ReadPieces([&](QByteArrayView piece) {
        if (tooLarge || out.size() + piece.size() > kMaxSourceBytes)
            tooLarge = true;
        else
            out += piece;
    });
    return whole && !tooLarge;
}

bool CDictzipFile::ReadPieces(const std::function<void(QByteArrayView piece)> &take)
{
    if (m_plain) {
        if (!m_file.seek(0))
            return false;
        QByteArray piece;
        while (!(piece = m_file.read(64 << 10)).isEmpty())
            take(piece);
        return m_file.atEnd();
    }
    if (m_chunkOffsets.isEmpty()) {
        for (qsizetype at = 0; at < m_whole.size(); at += 64 << 10)
            take(QByteArrayView(m_whole).sliced(at, std::min<qsizetype>(64 << 10, m_whole.size() - at)));
        return true;
    }
    for (qsizetype i = 0; i + 1 < m_chunkOffsets.size(); ++i) {
        QByteArray *chunk = nullptr;
        if (!Chunk(i, chunk))
            return false;
        take(*chunk);
    }
    return !m_bCut;
}

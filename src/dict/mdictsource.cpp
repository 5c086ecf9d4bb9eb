#include "mdictsource.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>

#include <limits>

#include <lzo/lzo1x.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include "htmltext.h"

namespace {

constexpr int kMaxLinkHops = 5;

// ---- RIPEMD-128 ----
quint32 rol(quint32 x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void ripemdBlock(quint32 h[4], const uchar *block)
{
    static const int r[64] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                              7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8,
                              3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12,
                              1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2};
    static const int rr[64] = {5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12,
                               6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2,
                               15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13,
                               8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14};
    static const int s[64] = {11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8,
                              7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12,
                              11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5,
                              11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12};
    static const int ss[64] = {8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6,
                               9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11,
                               9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5,
                               15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8};
    static const quint32 k[4] = {0x00000000u, 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu};
    static const quint32 kk[4] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x00000000u};
    const auto f = [](int round, quint32 x, quint32 y, quint32 z) -> quint32 {
        switch (round) {
        case 0: return x ^ y ^ z;
        case 1: return (x & y) | (~x & z);
        case 2: return (x | ~y) ^ z;
        default: return (x & z) | (y & ~z);
        }
    };
    quint32 x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = qFromLittleEndian<quint32>(block + 4 * i);
    quint32 a = h[0], b = h[1], c = h[2], d = h[3];
    quint32 aa = a, bb = b, cc = c, dd = d;
    for (int j = 0; j < 64; ++j) {
        const int round = j / 16;
        quint32 t = rol(a + f(round, b, c, d) + x[r[j]] + k[round], s[j]);
        a = d;
        d = c;
        c = b;
        b = t;
        t = rol(aa + f(3 - round, bb, cc, dd) + x[rr[j]] + kk[round], ss[j]);
        aa = dd;
        dd = cc;
        cc = bb;
        bb = t;
    }
    const quint32 t = h[1] + c + dd;
    h[1] = h[2] + d + aa;
    h[2] = h[3] + a + bb;
    h[3] = h[0] + b + cc;
    h[0] = t;
}

// ---- reading ----
struct Reader
{
    QByteArrayView data;
    qsizetype at = 0;
    bool ok = true;

    QByteArrayView take(qint64 n)
    {
        if (!ok || n < 0 || n > data.size() - at) {
            ok = false;
            return {};
        }
        const QByteArrayView v = data.sliced(at, qsizetype(n));
        at += qsizetype(n);
        return v;
    }
    qint64 number(int width)
    {
        const QByteArrayView v = take(width);
        if (!ok)
            return 0;
        qint64 n = width == 8 ? qint64(qFromBigEndian<quint64>(v.data()) & 0x7fffffffffffffffULL)
                 : width == 4 ? qint64(qFromBigEndian<quint32>(v.data()))
                 : width == 2 ? qint64(qFromBigEndian<quint16>(v.data()))
                              : qint64(uchar(v.at(0)));
        return n;
    }
};

// A stored block: 4-byte type (0 plain, 1 LZO, 2 zlib), Adler-32 of the content, data.
bool unpackBlock(QByteArrayView block, qint64 expected, QByteArray &out)
{
    out.clear();
    if (block.size() < 8 || expected < 0 || expected > kMaxSourceBytes)
        return false;
    const quint32 type = qFromLittleEndian<quint32>(block.data());
    const quint32 sum = qFromBigEndian<quint32>(block.data() + 4);
    const QByteArrayView body = block.sliced(8);
    switch (type) {
    case 0:
        out = body.toByteArray();
        break;
    case 1: {
        static const bool ready = lzo_init() == LZO_E_OK;
        if (!ready)
            return false;
        out.resize(qsizetype(expected));
        lzo_uint length = lzo_uint(expected);
        if (lzo1x_decompress_safe(reinterpret_cast<const uchar *>(body.data()), lzo_uint(body.size()),
                                  reinterpret_cast<uchar *>(out.data()), &length, nullptr)
                != LZO_E_OK
            || qint64(length) != expected)
            return false;
        break;
    }
    case 2: {
        out.resize(qsizetype(expected));
        uLongf length = uLongf(expected);
        if (uncompress(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(body.data()),
                       uLong(body.size()))
                != Z_OK
            || qint64(length) != expected)
            return false;
        break;
    }
    default:
        return false;
    }
    if (expected >= 0 && out.size() != expected)
        return false;
    return quint32(adler32(1, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size()))) == sum;
}

QString attribute(const QString &header, const char *name)
{
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*\"([^\"]*)\"").arg(QLatin1String(name)));
    const QRegularExpressionMatch m = re.match(header);
    return m.hasMatch() ? DecodeHtmlReferences(m.captured(1)) : QString();
}

// A key: its text (UTF-8 ending in a zero, at `at` of the texts of all keys, held together)
// and its record's offset. Kept small (12 bytes): a large dictionary holds one for every
// entry until its records are read.
#pragma pack(push, 4)
struct Key
{
    qint64 offset = 0;
    quint32 at = 0;
};
#pragma pack(pop)
static_assert(sizeof(Key) == 12);

// The file mapped rather than read whole: the parts already read are given back to the
// system as the reading goes on, so only the blocks at hand stay resident.
class MappedFile
{
public:
    explicit MappedFile(QFile &file) : m_file(file)
    {
        if (file.size() > 0)
            m_map = file.map(0, file.size());
        if (!m_map)
            m_bytes = file.readAll();
    }
    QByteArrayView bytes() const
    {
        return m_map ? QByteArrayView(m_map, m_file.size()) : QByteArrayView(m_bytes);
    }
    // Drops the resident pages from the one holding from to the one holding to, that one
    // left out: the file is read forwards, and what came before from was read already.
    void release(qint64 from, qint64 to) const
    {
        static const qint64 page = sysconf(_SC_PAGESIZE);
        if (!m_map || page <= 0)
            return;
        const qint64 start = from / page * page;
        const qint64 end = std::min<qint64>(to, m_file.size()) / page * page;
        if (end > start)
            madvise(m_map + start, size_t(end - start), MADV_DONTNEED);
    }

private:
    QFile &m_file;
    uchar *m_map = nullptr;
    QByteArray m_bytes;
};

} // namespace

QByteArray Ripemd128(QByteArrayView data)
{
    quint32 h[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    QByteArray padded = data.toByteArray();
    padded.append('\x80');
    while (padded.size() % 64 != 56)
        padded.append('\0');
    QByteArray bits(8, '\0');
    qToLittleEndian(quint64(data.size()) * 8, bits.data());
    padded += bits;
    for (qsizetype i = 0; i < padded.size(); i += 64)
        ripemdBlock(h, reinterpret_cast<const uchar *>(padded.constData() + i));
    QByteArray out(16, '\0');
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(h[i], out.data() + 4 * i);
    return out;
}

QByteArray MdictDecipher(QByteArrayView data, QByteArrayView key)
{
    QByteArray out(data.size(), '\0');
    uchar previous = 0x36;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar c = uchar(data[i]);
        uchar t = uchar((c >> 4) | (c << 4));
        t ^= previous ^ uchar(i & 0xff) ^ uchar(key[i % key.size()]);
        previous = c;
        out[i] = char(t);
    }
    return out;
}

QByteArray MdictEncipher(QByteArrayView data, QByteArrayView key)
{
    QByteArray out(data.size(), '\0');
    uchar previous = 0x36;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar t = uchar(data[i]) ^ previous ^ uchar(i & 0xff) ^ uchar(key[i % key.size()]);
        const uchar c = uchar((t >> 4) | (t << 4));
        previous = c;
        out[i] = char(c);
    }
    return out;
}

ForeignDict ReadMdx(const QString &path, const ForeignEntrySink &sink)
{
    ForeignDict d;
    const auto failed = [&](int code, const QString &text) {
        d.code = code;
        d.error = text;
        d.items.clear();
        return d;
    };
    if (path.endsWith(QLatin1String(".mdd"), Qt::CaseInsensitive))
        return failed(DictCode::NotDictionary,
                      QStringLiteral("\"%1\" is an MDict resource file (pictures and sounds), not a dictionary: add "
                                     "its .mdx file")
                          .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(DictCode::OpenFailed, QStringLiteral("cannot open \"%1\"").arg(path));
    if (file.size() > kMaxSourceBytes)
        return failed(DictCode::TooLarge, SourceTooLargeMessage(path));
    const MappedFile mapped(file);
    const QByteArrayView bytes = mapped.bytes();
    const QString notMdx = QStringLiteral("\"%1\" is not an MDict dictionary").arg(path);
    Reader in{bytes};
    const qint64 headerLength = in.number(4);
    const QByteArrayView headerBytes = in.take(headerLength);
    const QByteArrayView sumBytes = in.take(4);
    const quint32 headerSum = in.ok ? qFromLittleEndian<quint32>(sumBytes.data()) : 0;
    if (!in.ok || headerLength < 8
        || quint32(adler32(1, reinterpret_cast<const Bytef *>(headerBytes.data()), uInt(headerBytes.size())))
            != headerSum)
        return failed(DictCode::NotDictionary, notMdx);
    QStringDecoder utf16(QStringConverter::Utf16LE);
    const QString header = utf16.decode(headerBytes);
    if (!header.contains(QLatin1String("<Dictionary")) && !header.contains(QLatin1String("<Library_Data")))
        return failed(DictCode::NotDictionary, notMdx);
    const double version = attribute(header, "GeneratedByEngineVersion").toDouble();
    const bool v2 = version >= 2.0;
    const int width = v2 ? 8 : 4;
    const QString encrypted = attribute(header, "Encrypted").trimmed();
    const int encryption = encrypted.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ? 1 : encrypted.toInt();
    if (encryption & 1)
        return failed(DictCode::NotDictionary,
                      QStringLiteral("\"%1\" is enciphered with a registration key: this program cannot read it").arg(path));
    d.name = attribute(header, "Title").trimmed();
    if (d.name.contains(QLatin1String("Title (No HTML code allowed)")))
        d.name.clear(); // the writing program's placeholder
    QString encoding = attribute(header, "Encoding").trimmed().toUpper();
    if (encoding.isEmpty())
        encoding = QStringLiteral("UTF-8");
    if (encoding == u"GBK" || encoding == u"GB2312")
        encoding = QStringLiteral("GB18030");
    const bool utf16Keys = encoding.startsWith(QLatin1String("UTF-16"));
    const auto decoder = [&] {
        return utf16Keys ? QStringDecoder(QStringConverter::Utf16LE)
                         : QStringDecoder(encoding.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    };
    if (!decoder().isValid())
        return failed(DictCode::NotDictionary,
                      QStringLiteral("\"%1\": its text encoding \"%2\" is not one this program knows").arg(path, encoding));

    // Key block table.
    const qint64 keyBlocks = in.number(width);
    const qint64 entryCount = in.number(width);
    const qint64 infoUnpacked = v2 ? in.number(8) : 0;
    const qint64 infoSize = in.number(width);
    const qint64 keyBlocksSize = in.number(width);
    if (v2)
        in.take(4); // checksum of the five numbers
    const QByteArrayView infoStored = in.take(infoSize);
    if (!in.ok || keyBlocks < 0 || entryCount < 0)
        return failed(DictCode::Damaged, QStringLiteral("\"%1\" is cut short or damaged: its key table is missing").arg(path));
    QByteArray info;
    if (v2) {
        QByteArray stored = infoStored.toByteArray();
        if ((encryption & 2) && stored.size() > 8) {
            QByteArray seed = stored.mid(4, 4);
            seed += QByteArray("\x95\x36\0\0", 4);
            stored = stored.left(8) + MdictDecipher(QByteArrayView(stored).sliced(8), Ripemd128(seed));
        }
        if (!unpackBlock(stored, infoUnpacked, info))
            return failed(DictCode::Damaged, QStringLiteral("\"%1\" is damaged: its key table does not read").arg(path));
    } else {
        info = infoStored.toByteArray();
    }
    const qsizetype unit = utf16Keys ? 2 : 1;
    struct BlockInfo
    {
        qint64 entries, packed, unpacked;
    };
    QVector<BlockInfo> blocks;
    Reader ti{info};
    for (qint64 i = 0; i < keyBlocks && ti.ok; ++i) {
        BlockInfo b{};
        b.entries = std::min<qint64>(ti.number(width), bytes.size()); // each entry takes bytes
        for (int k = 0; k < 2; ++k) { // first and last key
            const qint64 n = ti.number(v2 ? 2 : 1);
            ti.take((n + (v2 ? 1 : 0)) * unit);
        }
        b.packed = ti.number(width);
        b.unpacked = ti.number(width);
        if (ti.ok)
            blocks.append(b);
    }
    if (!ti.ok)
        return failed(DictCode::Damaged, QStringLiteral("\"%1\" is damaged: its key table does not read").arg(path));

    // Keys.
    QVector<Key> keys;
    QByteArray keyTexts;
    {
        // Room for them at once (their blocks' size bounds both, as far as the file's size).
        qint64 entries = 0, unpacked = 0;
        for (const BlockInfo &b : std::as_const(blocks)) {
            entries += b.entries;
            unpacked += b.unpacked;
        }
        keys.reserve(qsizetype(std::clamp<qint64>(entries, 0, bytes.size() / 2 + 1)));
        keyTexts.reserve(qsizetype(std::clamp<qint64>(unpacked / unit, 0, bytes.size())));
    }
    const qsizetype keysStart = in.at;
    qint64 listed = 0;
    for (const BlockInfo &b : std::as_const(blocks)) {
        listed += b.entries;
        const qsizetype blockAt = in.at;
        const QByteArrayView stored = in.take(b.packed);
        QByteArray block;
        const bool unpacked = in.ok && unpackBlock(stored, b.unpacked, block);
        mapped.release(blockAt, in.at);
        if (!unpacked) {
            d.skipped += int(std::min<qint64>(b.entries, bytes.size()));
            in.ok = true;
            in.at = std::min<qsizetype>(bytes.size(), in.at);
            continue;
        }
        QStringDecoder dec = decoder();
        Reader kr{block};
        qint64 got = 0;
        while (kr.at < block.size() && got < b.entries) {
            const qint64 offset = kr.number(width);
            qsizetype end = kr.at;
            while (end + unit <= block.size()) {
                if (block.at(end) == 0 && (unit == 1 || block.at(end + 1) == 0))
                    break;
                end += unit;
            }
            if (!kr.ok || end + unit > block.size())
                break;
            QString text = QString(dec.decode(QByteArrayView(block).sliced(kr.at, end - kr.at))).trimmed();
            kr.at = end + unit;
            ++got;
            if (text.isEmpty()) {
                ++d.skipped;
                continue;
            }
            const QByteArray utf8 = text.toUtf8();
            if (keyTexts.size() + utf8.size() >= qsizetype(std::numeric_limits<quint32>::max())) {
                ++d.skipped;
                continue;
            }
            keys.append({offset, quint32(keyTexts.size())});
            keyTexts += utf8;
            keyTexts += '\0';
        }
        d.skipped += int(std::clamp<qint64>(b.entries - got, 0, bytes.size()));
    }
    in.at = std::min<qsizetype>(bytes.size(), keysStart + qsizetype(std::min<qint64>(keyBlocksSize, bytes.size())));
    if (entryCount > listed && entryCount < bytes.size())
        d.skipped += int(entryCount - listed);

    // Records: the decompressed record blocks are one text; a key's record runs to the next
    // key's offset.
    const qint64 recordBlocks = in.number(width);
    in.number(width); // entries again
    const qint64 recordInfoSize = in.number(width);
    in.number(width); // size of the record blocks
    Reader ri{in.take(recordInfoSize)};
    if (!in.ok || recordBlocks < 0) {
        d.skipped += int(keys.size());
        return d.items.isEmpty() && d.skipped > 0
            ? failed(DictCode::Damaged, QStringLiteral("\"%1\" is cut short: its records are missing").arg(path))
            : d;
    }
    // Usually in the records' order already; sorting would hold half the keys again.
    const auto byOffset = [](const Key &a, const Key &b) { return a.offset < b.offset; };
    if (!std::is_sorted(keys.cbegin(), keys.cend(), byOffset))
        std::stable_sort(keys.begin(), keys.end(), byOffset);
    const QByteArrayView recordInfo = ri.data;
    const qsizetype recordsAt = in.at;
    // Walks the record blocks, giving each key's record to take (first pass: the lost ones
    // counted in skipped); the number of keys whose record was reached.
    const auto walkRecords = [&](bool count, const std::function<void(const Key &k, QByteArrayView raw)> &take) {
        Reader stored{bytes};
        stored.at = recordsAt;
        Reader sizes{recordInfo};
        QByteArray window; // decompressed records from windowStart
        qint64 windowStart = 0;
        qint64 total = 0; // decompressed size of the blocks so far, read or not
        qsizetype next = 0;
        const auto lost = [&] {
            if (count)
                ++d.skipped;
        };
        for (qint64 i = 0; i < recordBlocks && sizes.ok; ++i) {
            const qint64 packed = sizes.number(width);
            const qint64 unpacked = sizes.number(width);
            if (!sizes.ok || unpacked > kMaxSourceBytes)
                break; // the records from here are counted as lost below
            const qsizetype blockAt = stored.at;
            const QByteArrayView packedBlock = stored.take(packed);
            QByteArray block;
            const qint64 blockEnd = total + unpacked;
            total = blockEnd;
            const bool read = stored.ok && unpackBlock(packedBlock, unpacked, block);
            mapped.release(blockAt, stored.at);
            if (!read) {
                // The records of this block are lost, and one that began before it.
                stored.ok = true;
                stored.at = std::min<qsizetype>(bytes.size(), stored.at);
                while (next < keys.size() && keys.at(next).offset < blockEnd) {
                    lost();
                    ++next;
                }
                window.clear();
                windowStart = blockEnd;
                continue;
            }
            window += block;
            while (next < keys.size()) {
                const Key &k = keys.at(next);
                if (k.offset < windowStart) { // began in a lost block
                    lost();
                    ++next;
                    continue;
                }
                const bool lastKey = next + 1 == keys.size();
                if (lastKey && i + 1 < recordBlocks)
                    break; // the last record runs to the end of the last block
                const qint64 end = lastKey ? blockEnd : keys.at(next + 1).offset;
                if (end > windowStart + window.size() || end < k.offset)
                    break; // the record goes on in the next block
                take(k, QByteArrayView(window).sliced(qsizetype(k.offset - windowStart), qsizetype(end - k.offset)));
                ++next;
            }
            // Keep only what the next record still needs.
            // The offset is copied: a packed key's member may sit unaligned, and std::max takes references.
            const qint64 keep = next < keys.size() ? std::max(qint64(keys.at(next).offset), windowStart)
                                                   : windowStart + window.size();
            window.remove(0, qsizetype(keep - windowStart));
            windowStart = keep;
        }
        return next;
    };
    QStringDecoder dec = decoder();
    const auto recordText = [&](QByteArrayView raw) {
        QString text = dec.decode(raw);
        while (text.endsWith(QChar(0)) || text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        return text;
    };
    // Entries are put as their records are read; a redirect waits for the end, when the
    // records it leads to are read again (only those).
    QVector<QPair<QString, QString>> links; // word, the word it leads to
    QHash<QString, QString> linkOf;
    const auto textOf = [&](const Key &k) {
        return QString::fromUtf8(keyTexts.constData() + k.at); // up to its zero
    };
    const qsizetype reached = walkRecords(true, [&](const Key &k, QByteArrayView raw) {
        const QString text = recordText(raw);
        if (text.startsWith(QLatin1String("@@@LINK="))) {
            links.append({textOf(k), text.mid(8).trimmed()});
            linkOf.insert(links.last().first, links.last().second);
            return;
        }
        DictItem item;
        item.word = textOf(k);
        item.desc = ForeignText::PageHtml(text);
        if (item.desc.isEmpty()) {
            ++d.skipped;
            return;
        }
        ForeignText::Put(d, sink, std::move(item));
    });
    d.skipped += int(keys.size() - reached); // records the cut file no longer holds

    if (!links.isEmpty()) {
        // Where each redirect ends, within kMaxLinkHops.
        QHash<QString, QString> wanted; // a word at the end of a redirect -> its description
        QVector<QString> endOf(links.size());
        for (qsizetype i = 0; i < links.size(); ++i) {
            QString at = links.at(i).second;
            for (int hop = 1; hop < kMaxLinkHops && linkOf.contains(at); ++hop)
                at = linkOf.value(at);
            if (linkOf.contains(at))
                continue; // a chain too long, or a loop
            endOf[i] = at;
            wanted.insert(at, QString());
        }
        walkRecords(false, [&](const Key &k, QByteArrayView raw) {
            const auto w = wanted.find(textOf(k));
            if (w == wanted.end())
                return;
            const QString text = recordText(raw);
            if (!text.startsWith(QLatin1String("@@@LINK=")))
                *w = ForeignText::PageHtml(text);
        });
        for (qsizetype i = 0; i < links.size(); ++i) {
            const QString desc = endOf.at(i).isEmpty() ? QString() : wanted.value(endOf.at(i));
            if (desc.isEmpty()) {
                ++d.skipped;
                continue;
            }
            DictItem item;
            item.word = links.at(i).first;
            item.desc = desc;
            ForeignText::Put(d, sink, std::move(item));
        }
    }
    return d;
}

#include "dictdata.h"

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QtEndian>

#include "scrambler.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

quint32 scr32(quint32 v, quint16 key)
{
    return quint32(scrambleNumber(qint64(v), key, ScrambleKind::File));
}

quint32 unscr32(quint32 v, quint16 key)
{
    return quint32(unscrambleNumber(qint64(v), key, ScrambleKind::File));
}

bool readExact(QIODevice *dev, char *buf, qint64 n)
{
    return dev->read(buf, n) == n;
}

bool readU32(QIODevice *dev, quint32 &v)
{
    char b[4];
    if (!readExact(dev, b, 4))
        return false;
    v = qFromLittleEndian<quint32>(b);
    return true;
}

bool readU64(QIODevice *dev, quint64 &v)
{
    char b[8];
    if (!readExact(dev, b, 8))
        return false;
    v = qFromLittleEndian<quint64>(b);
    return true;
}

void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putU64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

// A counted text: the stored length is scrambled with key; the units are kept raw. A
// length of 0 or less is an empty text without data. False for a length above limit or
// a short read.
bool readCounted(QIODevice *dev, quint16 key, int limit, QString &text)
{
    text.clear();
    quint32 raw;
    if (!readU32(dev, raw))
        return false;
    const qint32 len = qint32(unscr32(raw, key));
    if (len > limit)
        return false;
    if (len <= 0)
        return true;
    QByteArray bytes(qsizetype(len) * 2, Qt::Uninitialized);
    if (!readExact(dev, bytes.data(), bytes.size()))
        return false;
    text.resize(len);
    QChar *d = text.data();
    const uchar *s = reinterpret_cast<const uchar *>(bytes.constData());
    for (qint32 i = 0; i < len; ++i)
        d[i] = QChar(char16_t(s[2 * i] | (s[2 * i + 1] << 8)));
    return true;
}

void putCounted(QByteArray &out, const QString &text, quint16 key)
{
    const qsizetype n = text.size();
    putU32(out, scr32(quint32(n), key));
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        out.append(char(u & 0xff));
        out.append(char(u >> 8));
    }
}

QString scrText(const QString &s, quint16 key)
{
    QString out;
    scrambleText(s, key, out, ScrambleKind::File);
    return out;
}

QString unscrText(const QString &s, quint16 key)
{
    QString out;
    unscrambleText(s, key, out, ScrambleKind::File);
    return out;
}

bool writeAll(QIODevice *dev, const QByteArray &bytes)
{
    return dev->write(bytes) == bytes.size();
}

} // namespace

int CDictData::InitHeader(DictHeader &header)
{
    header = DictHeader();
    return DictCode::Ok;
}

int CDictData::ReadHeader(DictHeader &header, QIODevice *device)
{
    header = DictHeader();
    if (!device)
        return DictCode::NoDevice;
    DictHeader h;
    quint64 created;
    quint32 key;
    const bool ok = readU32(device, h.version) && readU32(device, h.format) && readU32(device, h.dictId)
                    && readU32(device, h.type) && readU64(device, created) && readU32(device, h.count)
                    && readU32(device, h.bidirectional) && readU32(device, h.reserved) && readU32(device, key);
    if (!ok)
        return DictCode::Damaged;
    h.created = qint64(created);
    h.key = quint16(key);
    if (!readCounted(device, h.key, kMaxHeaderTextLength, h.name)
        || !readCounted(device, h.key, kMaxHeaderTextLength, h.fileName)
        || !readCounted(device, h.key, kMaxHeaderTextLength, h.note1)
        || !readCounted(device, h.key, kMaxHeaderTextLength, h.note2))
        return DictCode::Damaged;
    header = h;
    return DictCode::Ok;
}

namespace {
// Applies one direction of the file scrambling to every number and text of a header.
template<typename Number, typename Text>
void transformHeader(DictHeader &h, Number number, Text text)
{
    const quint16 k = h.key;
    for (quint32 *field : {&h.version, &h.format, &h.dictId, &h.type, &h.count, &h.bidirectional, &h.reserved})
        *field = quint32(number(qint64(*field), k, ScrambleKind::File));
    h.created = number(h.created, k, ScrambleKind::File);
    for (QString *field : {&h.name, &h.fileName, &h.note1, &h.note2})
        *field = text(*field, k);
}
} // namespace

int CDictData::UnscrambleHeader(DictHeader &h)
{
    transformHeader(h, unscrambleNumber, unscrText);
    return DictCode::Ok;
}

int CDictData::ScrambleHeader(DictHeader &h)
{
    transformHeader(h, scrambleNumber, scrText);
    return DictCode::Ok;
}

int CDictData::WriteHeader(const DictHeader &h, QIODevice *device)
{
    if (!device)
        return DictCode::NoDevice;
    QByteArray out;
    out.reserve(56 + 2 * (h.name.size() + h.fileName.size() + h.note1.size() + h.note2.size()));
    putU32(out, h.version);
    putU32(out, h.format);
    putU32(out, h.dictId);
    putU32(out, h.type);
    putU64(out, quint64(h.created));
    putU32(out, h.count);
    putU32(out, h.bidirectional);
    putU32(out, h.reserved);
    putU32(out, h.key);
    putCounted(out, h.name, h.key);
    putCounted(out, h.fileName, h.key);
    putCounted(out, h.note1, h.key);
    putCounted(out, h.note2, h.key);
    return writeAll(device, out) ? DictCode::Ok : DictCode::WriteFailed;
}

int CDictData::SkipPadBlock(QIODevice *device)
{
    if (!device)
        return DictCode::NoDevice;
    quint32 pad;
    if (!readU32(device, pad) || pad > quint32(kMaxPadLength))
        return DictCode::Damaged;
    char buf[kMaxPadLength];
    return readExact(device, buf, pad) ? DictCode::Ok : DictCode::Damaged;
}

int CDictData::WritePadBlock(QIODevice *device)
{
    if (!device)
        return DictCode::NoDevice;
    const quint32 pad = QRandomGenerator::global()->bounded(quint32(kMaxPadLength) + 1);
    QByteArray out;
    putU32(out, pad);
    for (quint32 i = 0; i < pad; ++i)
        out.append(char(QRandomGenerator::global()->bounded(256)));
    return writeAll(device, out) ? DictCode::Ok : DictCode::WriteFailed;
}

int CDictData::ReadEntry(DictItem &item, QIODevice *device, quint16 key, int limit)
{
    item = DictItem();
    if (!device)
        return DictCode::NoDevice;
    DictItem e;
    quint32 split;
    quint64 id;
    if (!readU32(device, split) || !readU64(device, id))
        return DictCode::Damaged;
    e.splitWords = int(split);
    e.id = qint64(id);
    QString *texts[] = {&e.word, &e.phonetic, &e.synonym, &e.desc, &e.comment, &e.kind, &e.example, &e.extra};
    for (QString *t : texts) {
        if (!readCounted(device, key, limit, *t))
            return DictCode::Damaged;
    }
    item = std::move(e);
    return DictCode::Ok;
}

int CDictData::UnscrambleEntry(DictItem &e, quint16 key)
{
    e.splitWords = int(unscr32(quint32(e.splitWords), key));
    e.id = unscrambleNumber(e.id, key, ScrambleKind::File);
    QString *texts[] = {&e.word, &e.phonetic, &e.synonym, &e.desc, &e.comment, &e.kind, &e.example, &e.extra};
    for (QString *t : texts)
        *t = unscrText(*t, key);
    return DictCode::Ok;
}

int CDictData::ScrambleEntry(DictItem &e, quint16 key)
{
    e.splitWords = int(scr32(quint32(e.splitWords), key));
    e.id = scrambleNumber(e.id, key, ScrambleKind::File);
    QString *texts[] = {&e.word, &e.phonetic, &e.synonym, &e.desc, &e.comment, &e.kind, &e.example, &e.extra};
    for (QString *t : texts)
        *t = scrText(*t, key);
    return DictCode::Ok;
}

int CDictData::WriteEntry(const DictItem &e, QIODevice *device, quint16 key)
{
    if (!device)
        return DictCode::NoDevice;
    QByteArray out;
    putU32(out, quint32(e.splitWords));
    putU64(out, quint64(e.id));
    const QString *texts[] = {&e.word, &e.phonetic, &e.synonym, &e.desc, &e.comment, &e.kind, &e.example, &e.extra};
    for (const QString *t : texts)
        putCounted(out, *t, key);
    return writeAll(device, out) ? DictCode::Ok : DictCode::WriteFailed;
}

int CDictData::ReadEntryAt(const QString &path, qint64 offset, DictItem &item)
{
    item = DictItem();
    if (path.isEmpty())
        return DictCode::NoDevice;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DictCode::OpenFailed;
    DictHeader h;
    if (const int rc = ReadHeader(h, &file); rc != DictCode::Ok)
        return rc;
    UnscrambleHeader(h);
    if (!h.isCurrentLayout())
        return DictCode::NotCurrentLayout;
    if (offset < 0 || offset >= file.size() || !file.seek(offset))
        return DictCode::Damaged;
    DictItem e;
    if (const int rc = ReadEntry(e, &file, h.key, h.entryTextLimit()); rc != DictCode::Ok)
        return rc;
    UnscrambleEntry(e, h.key);
    item = std::move(e);
    return DictCode::Ok;
}

QMap<QString, QString> CDictData::EntryToMap(const DictItem &e)
{
    QMap<QString, QString> m;
    if (e.word.isEmpty())
        return m;
    m.insert(QStringLiteral("word"), e.word);
    m.insert(QStringLiteral("desc"), e.desc);
    m.insert(QStringLiteral("kind"), e.kind);
    m.insert(QStringLiteral("phonetic"), e.phonetic);
    m.insert(QStringLiteral("synonym"), e.synonym);
    m.insert(QStringLiteral("comment"), e.comment);
    m.insert(QStringLiteral("example"), e.example);
    return m;
}

void CDictData::EntryFromMap(const QMap<QString, QString> &m, DictItem &e)
{
    e.word = m.value(QStringLiteral("word"));
    e.desc = m.value(QStringLiteral("desc"));
    e.kind = m.value(QStringLiteral("kind"));
    e.phonetic = m.value(QStringLiteral("phonetic"));
    e.synonym = m.value(QStringLiteral("synonym"));
    e.comment = m.value(QStringLiteral("comment"));
    e.example = m.value(QStringLiteral("example"));
}

int WriteFailureCode(const QFileDevice &file)
{
    if (file.errorString() == qt_error_string(ENOSPC))
        return DictCode::DiskFull;
    // A write that a full disk cut short reports no reason: the free space tells.
    const QStorageInfo volume(QFileInfo(file.fileName()).absolutePath());
    if (volume.isValid() && volume.isReady() && volume.bytesAvailable() < kDiskFullMargin)
        return DictCode::DiskFull;
    return DictCode::WriteFailed;
}

struct DictEntryReader::Mapping
{
    QFile file;
    QByteArray bytes; // when the file cannot be mapped, or for OpenBytes
};

DictEntryReader::DictEntryReader() = default;
DictEntryReader::~DictEntryReader() = default;

int DictEntryReader::Open(const QString &path)
{
    m_map = std::make_unique<Mapping>();
    m_map->file.setFileName(path);
    if (!m_map->file.open(QIODevice::ReadOnly))
        return DictCode::OpenFailed;
    m_size = m_map->file.size();
    m_data = m_size > 0 ? m_map->file.map(0, m_size) : nullptr;
    if (!m_data && m_size > 0) {
        m_map->bytes = m_map->file.readAll();
        if (m_map->bytes.size() != m_size)
            return DictCode::OpenFailed;
        m_data = reinterpret_cast<const uchar *>(m_map->bytes.constData());
    }
    return Start();
}

int DictEntryReader::OpenBytes(const QByteArray &bytes)
{
    m_map = std::make_unique<Mapping>();
    m_map->bytes = bytes;
    m_size = bytes.size();
    m_data = reinterpret_cast<const uchar *>(m_map->bytes.constData());
    return Start();
}

int DictEntryReader::Start()
{
    m_released = 0;
    m_nRead = 0;
    m_nSkipped = 0;
    QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char *>(m_data), m_size);
    QBuffer buf(&raw);
    buf.open(QIODevice::ReadOnly);
    if (CDictData::ReadHeader(m_header, &buf) != DictCode::Ok)
        return DictCode::Damaged;
    CDictData::UnscrambleHeader(m_header);
    if (m_header.version > 2 && CDictData::SkipPadBlock(&buf) != DictCode::Ok)
        return DictCode::Damaged;
    if (m_header.version < 2 || m_header.format < 200)
        return DictCode::NotCurrentLayout;
    m_pos = buf.pos();
    return DictCode::Ok;
}

bool DictEntryReader::ParseAt(qint64 pos, DictItem *item, qint64 &next, bool strict) const
{
    const quint16 key = m_header.key;
    if (m_size - pos < kMinEntrySize)
        return false;
    const quint32 split = qFromLittleEndian<quint32>(m_data + pos);
    if (strict && unscr32(split, key) > 255)
        return false;
    const quint64 id = qFromLittleEndian<quint64>(m_data + pos + 4);
    qint64 p = pos + 12;
    DictItem e;
    QString *texts[] = {&e.word, &e.phonetic, &e.synonym, &e.desc, &e.comment, &e.kind, &e.example, &e.extra};
    for (int i = 0; i < 8; ++i) {
        if (m_size - p < 4)
            return false;
        const qint32 len = qint32(unscr32(qFromLittleEndian<quint32>(m_data + p), key));
        p += 4;
        if (len > m_header.entryTextLimit())
            return false;
        if (len <= 0) {
            if (strict && i == 0)
                return false; // a place to start again from has a headword
            continue;
        }
        if (m_size - p < qint64(len) * 2)
            return false;
        if (item) {
            QString &t = *texts[i];
            t.resize(len);
            QChar *d = t.data();
            const uchar *s = m_data + p;
            for (qint32 j = 0; j < len; ++j)
                d[j] = QChar(char16_t(s[2 * j] | (s[2 * j + 1] << 8)));
        }
        p += qint64(len) * 2;
    }
    if (item) {
        e.splitWords = int(split);
        e.id = qint64(id);
        CDictData::UnscrambleEntry(e, key);
        *item = std::move(e);
    }
    next = p;
    return true;
}

bool DictEntryReader::PlausibleStart(qint64 pos) const
{
    qint64 p = pos;
    for (int k = 0; k < 3; ++k) {
        if (p == m_size)
            return k > 0;
        qint64 next = 0;
        if (!ParseAt(p, nullptr, next, true))
            return false;
        p = next;
    }
    return true;
}

void DictEntryReader::ReleaseReadPages()
{
#ifdef Q_OS_UNIX
    // The file is read once, front to back: the mapped pages behind the reading place
    // leave the process (they stay in the system's file cache), so that indexing a large
    // dictionary does not hold all of it in the process's memory. Every MiB.
    constexpr qint64 kStep = 1 << 20;
    if (!m_map || !m_map->bytes.isEmpty() || m_pos - m_released < kStep)
        return;
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    const qint64 end = (m_pos / page - 1) * page; // the page being read stays
    if (end > m_released && ::madvise(const_cast<uchar *>(m_data) + m_released, size_t(end - m_released), MADV_DONTNEED) == 0)
        m_released = end;
#endif
}

bool DictEntryReader::Next(DictItem &item, qint64 &offset)
{
    while (m_data && m_pos < m_size && m_nRead + m_nSkipped < qint64(m_header.count)) {
        qint64 next = 0;
        if (ParseAt(m_pos, &item, next, false)) {
            offset = m_pos;
            m_pos = next;
            ++m_nRead;
            ReleaseReadPages();
            return true;
        }
        ++m_nSkipped;
        qint64 p = m_pos + 1;
        while (p < m_size && !PlausibleStart(p))
            ++p;
        m_pos = p;
    }
    item = DictItem();
    return false;
}

bool SetDataFilePermissions(const QString &path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0644 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    return QFile::setPermissions(path, p);
}

bool IsSafeDictFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")) || name.contains(QChar(0)) || QDir::isAbsolutePath(name))
        return false;
    return name != QLatin1String(".");
}

#include "dictimport.h"

#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

#include "datafilejournal.h"
#include "foreigndict.h"
#include "scrambler.h"
#include "logging.h"

namespace {

// Fixed fields take bytes 0 to 35, then two names of 64 units (128 bytes) each start at 36 and
// 164: 164 + 128 = 292.
constexpr int kOldHeaderSize = 292;
constexpr int kOldNameUnits = 64;
constexpr int kOldTextBuffer = 10240; // units; texts of 1..10239 units are read

// Header names are plain little-endian UTF-16, not scrambled, and end at the first zero unit or
// after 64 units. The caller must supply offset + 128 bytes; ParseOldHeader ensures this by
// padding its input to 292.
QString oldName(const QByteArray &bytes, int offset)
{
    QString s;
    for (int i = 0; i < kOldNameUnits; ++i) {
        const int p = offset + 2 * i;
        const char16_t u = char16_t(uchar(bytes.at(p)) | (uchar(bytes.at(p + 1)) << 8));
        if (u == 0)
            break;
        s.append(QChar(u));
    }
    return s;
}

// Reader of the older layout's entries: lengths are u32 scrambled with the source key, of
// which the low 16 bits count; texts end at their first zero unit.
class OldReader
{
public:
    // The device is borrowed and must already stand just behind the 292-byte header. Calls must
    // follow the stored field order, since each one moves the shared read position.
    OldReader(QIODevice *dev, quint16 key) : m_dev(dev), m_key(key) {}

    // False at the end of the file or on a short read (m_short tells which).
    bool length(quint32 &n)
    {
        char b[4];
        const qint64 got = m_dev->read(b, 4);
        if (got != 4) {
            // Zero bytes mean the file ended exactly between entries, which is a normal end; one
            // to three bytes mean a length was cut off.
            m_short = got > 0;
            return false;
        }
        // The mask is applied after unscrambling, so a decoded value of 0x00010005 gives a length
        // of 5.
        n = quint32(unscrambleNumber(qint64(qFromLittleEndian<quint32>(b)), m_key, ScrambleKind::File)) & 0xffff;
        return true;
    }

    // Consumes all n units even when a zero unit ends the text early, so the next field still
    // starts at the right offset.
    bool units(quint32 n, QString &text)
    {
        text.clear();
        QByteArray bytes(qsizetype(n) * 2, Qt::Uninitialized);
        if (m_dev->read(bytes.data(), bytes.size()) != bytes.size()) {
            m_short = true;
            return false;
        }
        QString raw;
        raw.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            const char16_t u = char16_t(uchar(bytes.at(2 * i)) | (uchar(bytes.at(2 * i + 1)) << 8));
            // The zero test looks at the stored unit, before unscrambling; the units after it are
            // dropped.
            if (u == 0)
                break;
            raw.append(QChar(u));
        }
        unscrambleText(raw, m_key, text, ScrambleKind::File);
        return true;
    }

    // A field of rows 4..10: a length outside 1..10239 is an empty field without data.
    bool field(QString &text)
    {
        text.clear();
        quint32 n;
        if (!length(n)) {
            // Inside an entry even a clean end of file is damage, so the flag is set here although
            // length() leaves it false when no byte was read.
            m_short = true;
            return false;
        }
        if (n < 1 || n >= quint32(kOldTextBuffer))
            return true;
        return units(n, text);
    }

    bool bytes(char *buf, qint64 n)
    {
        if (m_dev->read(buf, n) != n) {
            m_short = true;
            return false;
        }
        return true;
    }

    // Set when the data stops in the middle of something; it is not cleared again, so a reader is
    // of no use after a failure.
    bool m_short = false;

private:
    QIODevice *m_dev;
    quint16 m_key;
};

// Absolute and normalised, so that two spellings of one folder compare equal in a prefix test.
QString cleanDir(const QString &dir)
{
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

} // namespace

// The limit is in bytes and is shown in MiB with up to four significant digits: 1572864 gives 1.5.
QString SourceTooLargeMessage(const QString &path, qint64 limit)
{
    return QStringLiteral("\"%1\": %2 (more than %3 MiB)")
        .arg(path, DictCodeMessage(DictCode::TooLarge))
        .arg(double(limit) / double(1 << 20), 0, 'g', 4);
}

// An empty result means the name was refused; callers must test for it before using the path.
QString DictFilePath(const QString &dataDir, const QString &name)
{
    if (!IsSafeDictFileName(name))
        return QString();
    return dataDir + QLatin1Char('/') + name + QLatin1String(".zndd");
}

// Opens the file itself, so a caller's own open handle keeps its position. A file that cannot be
// opened also gives false, which callers cannot tell from an older layout.
bool IsConsistentCurrentHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    DictHeader h;
    // ReadHeader refuses lengths outside 0..2048 and texts that run past the end.
    if (CDictData::ReadHeader(h, &file) != DictCode::Ok)
        return false;
    // Version and format are stored scrambled, so the layout test means nothing before this step.
    CDictData::UnscrambleHeader(h);
    if (!h.isCurrentLayout())
        return false;
    // A count larger than the entries is allowed: the file is read to its last whole entry.
    return h.version < 3 || CDictData::SkipPadBlock(&file) == DictCode::Ok;
}

DictHeader CDictData::ParseOldHeader(const QByteArray &in)
{
    QByteArray b = in.left(kOldHeaderSize);
    if (b.size() < kOldHeaderSize)
        b.append(QByteArray(kOldHeaderSize - b.size(), '\0'));
    const char *p = b.constData();
    DictHeader h;
    InitHeader(h);
    h.version = qFromLittleEndian<quint32>(p + 0);
    h.format = qFromLittleEndian<quint32>(p + 4);
    h.dictId = qFromLittleEndian<quint32>(p + 8);
    h.type = qFromLittleEndian<quint32>(p + 12);
    // Read as signed and then widened, so a negative stored value keeps its sign in the 64-bit
    // field.
    h.created = qint64(qFromLittleEndian<qint32>(p + 16));
    // Only two bytes are taken for the key; the count starts at 24, so bytes 22 and 23 are
    // ignored.
    h.key = qFromLittleEndian<quint16>(p + 20);
    h.count = quint32(qFromLittleEndian<qint32>(p + 24));
    h.bidirectional = qFromLittleEndian<quint32>(p + 28);
    h.reserved = qFromLittleEndian<quint32>(p + 32);
    h.name = oldName(b, 36);
    h.fileName = oldName(b, 164);
    return h;
}

int CDictData::ReadHeaderInfo(const QString &path, DictHeader &header)
{
    InitHeader(header);
    if (path.isEmpty())
        return DictCode::NoDevice;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DictCode::OpenFailed;
    if (IsConsistentCurrentHeader(path)) {
        ReadHeader(header, &file);
        UnscrambleHeader(header);
        return DictCode::Ok;
    }
    // Not current, so it must be older: a file too short for the 292-byte header, or one
    // whose older header would itself count as current, is neither.
    const QByteArray bytes = file.read(kOldHeaderSize);
    if (bytes.size() < kOldHeaderSize)
        return DictCode::NotDictionary;
    header = ParseOldHeader(bytes);
    // The older header is in clear, so these are raw numbers. The caller gets a reset header
    // instead of values taken from an unrelated file.
    if (header.isCurrentLayout()) {
        InitHeader(header);
        return DictCode::NotDictionary;
    }
    return DictCode::Ok;
}

int CDictData::ImportDictFile(const QString &src, const QString &dst)
{
    DictHeader h;
    if (const int rc = ReadHeaderInfo(src, h); rc != DictCode::Ok)
        return rc;
    if (dst.isEmpty())
        return DictCode::CopyFailed;
    if (IsConsistentCurrentHeader(src)) {
        // QFile::copy never overwrites, and writes through a temporary file.
        if (!QFile::copy(src, dst)) {
            const QFile target(dst); // a full disk where the copy was to go is said so
            return WriteFailureCode(target) == DictCode::DiskFull ? DictCode::DiskFull : DictCode::CopyFailed;
        }
        SetDataFilePermissions(dst); // not the source's
        return DictCode::Ok;
    }
    return ConvertOldDict(src, dst);
}

// Entries are converted one by one into a QSaveFile, so the destination changes only at commit();
// each earlier return leaves it as it was. Damage in the source does not stop the commit: the
// entries before it are installed and Damaged is still returned.
int CDictData::ConvertOldDict(const QString &src, const QString &dst)
{
    if (src.isEmpty() || dst.isEmpty())
        return DictCode::OpenFailed;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return DictCode::OpenFailed;
    const DictHeader old = ParseOldHeader(in.read(kOldHeaderSize));
    const quint16 srcKey = old.key;
    // Taken back to signed: a stored count of 0xffffffff becomes -1, and no entry is converted.
    const qint64 srcCount = qint64(qint32(old.count));

    DictHeader h = old;
    h.version = kCurrentVersion;
    h.format = kCurrentFormat;
    h.created = QDateTime::currentMSecsSinceEpoch();
    // The key is the low 16 bits of the creation time; a time of 65541 ms would give key 5.
    h.key = quint16(h.created & 0xffff);
    const quint16 key = h.key;

    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly))
        return DictCode::OpenFailed;
    DictHeader scrambled = h;
    ScrambleHeader(scrambled);
    if (WriteHeader(scrambled, &out) != DictCode::Ok || WritePadBlock(&out) != DictCode::Ok)
        return WriteFailureCode(out);

    OldReader rd(&in, srcKey);
    int result = DictCode::Ok;
    quint32 written = 0;
    for (qint64 i = 0;; ++i) {
        DictItem e;
        quint32 n;
        if (!rd.length(n)) {
            if (rd.m_short)
                result = DictCode::Damaged;
            break;
        }
        // A zero headword length or reaching the stored count ends the entries normally, without
        // marking the source as damaged.
        if (n == 0 || i >= srcCount)
            break;
        if (n >= quint32(kOldTextBuffer)) {
            qCDebug(lcDict) << "headword too long in:" << src;
            result = DictCode::Damaged;
            break;
        }
        char flag;
        char id[4];
        // This is the older layout's field order, which differs from the current one: kind comes
        // before desc, and synonym after comment. The short-circuit stops at the first failed
        // read, so a half-read entry is never written.
        if (!rd.units(n, e.word) || !rd.bytes(&flag, 1) || !rd.bytes(id, 4) || !rd.field(e.phonetic)
            || !rd.field(e.kind) || !rd.field(e.desc) || !rd.field(e.comment) || !rd.field(e.synonym)
            || !rd.field(e.example) || !rd.field(e.extra)) {
            result = DictCode::Damaged;
            break;
        }
        e.splitWords = uchar(flag);
        e.id = qint64(qFromLittleEndian<quint32>(id));
        e.example.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        ScrambleEntry(e, key);
        if (WriteEntry(e, &out, key) != DictCode::Ok)
            return WriteFailureCode(out);
        ++written;
    }
    if (result == DictCode::Damaged)
        qCDebug(lcDict) << "damaged source, converted entries:" << written << src;

    // The header states the entries the file really holds.
    if (written != h.count) {
        // Only the count changes. The texts and the key stay the same, so the new header has the
        // same length and the pad block and entries behind it keep their place.
        h.count = written;
        scrambled = h;
        ScrambleHeader(scrambled);
        const qint64 end = out.pos();
        if (!out.seek(0) || WriteHeader(scrambled, &out) != DictCode::Ok || !out.seek(end))
            return WriteFailureCode(out);
    }
    if (!out.commit())
        return WriteFailureCode(out);
    SetDataFilePermissions(dst);
    if (written == 0 && result == DictCode::Ok)
        result = DictCode::NoReadableEntry; // an all-zero file converts to nothing
    return result;
}

DictAddResult AddDictFile(const QString &source, const QString &dataDir, QVector<DictInfo> &list, bool keepPartial)
{
    // Another program's dictionary becomes a data file of our own.
    if (ForeignFormatOf(source) != ForeignFormat::None)
        return AddForeignDictFile(source, dataDir, list);
    DictAddResult r;
    if (const int rc = CDictData::ReadHeaderInfo(source, r.header); rc != DictCode::Ok) {
        r.code = rc;
        return r;
    }
    for (const DictInfo &d : list) {
        if (d.id == int(r.header.dictId)) {
            r.code = DictCode::AlreadyListed;
            return r;
        }
    }
    const QString dst = DictFilePath(dataDir, r.header.fileName);
    if (dst.isEmpty()) {
        qCDebug(lcDict) << "unsafe file name in header:" << r.header.fileName;
        // An older header that names no data file at all (a file of zeros) is no dictionary.
        r.code = !r.header.isCurrentLayout() && r.header.fileName.trimmed().isEmpty() ? DictCode::NotDictionary
                                                                                      : DictCode::UnsafeName;
        return r;
    }
    // A conversion replaces the destination: never the data file of another listed
    // dictionary (a copy refuses an existing destination by itself).
    for (const DictInfo &d : list) {
        if (d.file == r.header.fileName) {
            r.code = DictCode::FileInUse;
            return r;
        }
    }
    QDir().mkpath(dataDir);

    const QString dir = cleanDir(dataDir) + QLatin1Char('/');
    QString src = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    const bool inDataFolder = src.startsWith(dir) || src.replace(QLatin1Char('\\'), QLatin1Char('/')).startsWith(dir);
    const bool current = IsConsistentCurrentHeader(source);
    if (!current && !keepPartial) {
        // Converted aside first: a damaged source installs nothing and leaves the
        // destination as it was.
        // Named after this process: a part left by a stopped one is removed by the next open.
        QTemporaryFile part(dataDir + QStringLiteral("/%1-XXXXXX.part").arg(QCoreApplication::applicationPid()));
        if (!part.open()) {
            r.code = DictCode::WriteFailed;
            return r;
        }
        part.close();
        r.importCode = CDictData::ConvertOldDict(source, part.fileName());
        if (r.importCode != DictCode::Ok) {
            r.code = r.importCode;
            return r;
        }
        QFile::remove(dst);
        if (!QFile::rename(part.fileName(), dst)) {
            r.code = r.importCode = DictCode::WriteFailed;
            return r;
        }
        part.setAutoRemove(false);
        SetDataFilePermissions(dst);
        r.imported = true;
    } else if (!inDataFolder || !current) {
        r.importCode = CDictData::ImportDictFile(source, dst);
        r.imported = r.importCode == DictCode::Ok;
        if (r.importCode != DictCode::Ok)
            qCDebug(lcDict) << "CDictData::SaveAs failed!";
    }

    DictHeader dh;
    int rc = CDictData::ReadHeaderInfo(dst, dh);
    if (rc == DictCode::Ok && !IsSafeDictFileName(dh.fileName))
        rc = DictCode::UnsafeName;
    if (rc != DictCode::Ok) {
        r.code = rc;
        return r;
    }
    // When the import failed, the file already at the destination may be listed already.
    for (const DictInfo &d : list) {
        if (d.id == int(dh.dictId)) {
            r.code = DictCode::AlreadyListed;
            return r;
        }
    }
    // Read through before listing: what cannot be read is said now, not found missing later.
    {
        DictEntryReader reader;
        rc = reader.Open(dst);
        DictItem e;
        qint64 offset = 0;
        while (rc == DictCode::Ok && reader.Next(e, offset)) {
        }
        r.entries = reader.EntriesRead();
        r.skipped = reader.Skipped();
        if (rc == DictCode::Ok && r.entries == 0)
            rc = DictCode::NoReadableEntry;
        if (rc != DictCode::Ok) {
            if (r.imported)
                QFile::remove(dst);
            r.code = rc;
            return r;
        }
    }
    r.info.id = int(dh.dictId);
    r.info.type = int(dh.type);
    r.info.name = dh.name;
    r.info.file = dh.fileName;
    r.info.status = 0;
    list.append(r.info);
    return r;
}

QVector<DictFileKind> AddableDictFileKinds()
{
    // Labels are translated by the manager, which shows them.
    QVector<DictFileKind> kinds{
        {QT_TRANSLATE_NOOP("QDictMgrDialog", "Zindar dictionaries (a .zndd data file or a .dict source of this program)"),
         {QStringLiteral("*.zndd"), QStringLiteral("*.dict")}},
        {QT_TRANSLATE_NOOP("QDictMgrDialog", "StarDict (pick the .ifo; its .idx and .dict stay beside it)"),
         ForeignFilePatterns(ForeignFormat::StarDict)},
        {QT_TRANSLATE_NOOP("QDictMgrDialog", "ABBYY Lingvo DSL"), ForeignFilePatterns(ForeignFormat::Dsl)},
        {QT_TRANSLATE_NOOP("QDictMgrDialog", "MDict (pick the .mdx)"), ForeignFilePatterns(ForeignFormat::MDict)},
    };
    // An MDict resource file (.mdd) holds no entries: Add refuses it, so it is not offered.
    kinds.last().patterns.removeAll(QStringLiteral("*.mdd"));
    QStringList all;
    for (const DictFileKind &k : std::as_const(kinds))
        all += k.patterns;
    kinds.prepend({QT_TRANSLATE_NOOP("QDictMgrDialog", "All dictionaries"), all});
    return kinds;
}

bool IsDictdFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.endsWith(QLatin1String(".index"), Qt::CaseInsensitive))
        return true;
    QString base;
    for (const char *ext : {".dict.dz", ".dict"}) {
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
            base = name.left(name.size() - qsizetype(qstrlen(ext)));
            break;
        }
    }
    return !base.isEmpty() && QFileInfo::exists(info.dir().filePath(base + QStringLiteral(".index")));
}

#include "dictinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dict/dictimport.h"
#include "dict/dictrebuild.h"
#include "importresult.h"

ReplacedDataFiles::~ReplacedDataFiles()
{
    if (m_bCommitted)
        return;
    // Newest first, so that a file kept twice ends as it was before the first.
    for (auto it = m_kept.crbegin(); it != m_kept.crend(); ++it) {
        QFile::remove(it->path);
        if (!it->copy.isEmpty())
            QFile::rename(it->copy, it->path);
    }
}

bool ReplacedDataFiles::keep(const QString &path)
{
    for (const Kept &k : std::as_const(m_kept)) {
        if (k.path == path)
            return true; // the copy of the original is already there
    }
    Kept k{path, {}};
    if (QFileInfo::exists(path)) {
        k.copy = path + QStringLiteral(".previous");
        QFile::remove(k.copy);
        if (!QFile::copy(path, k.copy))
            return false;
    }
    m_kept.append(k);
    return true;
}

void ReplacedDataFiles::commit()
{
    m_bCommitted = true;
    for (const Kept &k : std::as_const(m_kept)) {
        if (!k.copy.isEmpty())
            QFile::remove(k.copy);
    }
}

quint32 DictIdForFileName(const QString &fileName)
{
    // FNV-1a over the UTF-8 bytes: the same name gives the same id on every machine.
    quint32 h = 2166136261u;
    const QByteArray bytes = fileName.toUtf8();
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    h &= 0x7fffffffu;
    return h ? h : 1;
}

int SplitWordsFor(int type, bool bidirectional)
{
    if (bidirectional)
        return 1;
    switch (type) {
    case DictTypeEnAr:
    case DictTypeEnCn:
    case DictTypeEnglish:
        return 0;
    default:
        return 1;
    }
}

bool FitEntryToLimits(DictItem &item)
{
    bool cut = false;
    for (QString *t : {&item.word, &item.phonetic, &item.synonym, &item.desc, &item.comment, &item.kind,
                       &item.example, &item.extra}) {
        if (t->size() <= kMaxEntryTextLength)
            continue;
        qsizetype end = t->lastIndexOf(kLineBreak, kMaxEntryTextLength - kLineBreak.size());
        if (end <= 0)
            end = kMaxEntryTextLength;
        if (end < t->size() && t->at(end - 1).isHighSurrogate())
            --end; // never split a character
        t->truncate(end);
        cut = true;
    }
    return cut;
}

int InstallDictionary(const QString &dataDir, const ImportedDict &dict, QVector<DictItem> items,
                      QVector<DictInfo> &list, QString *error, int *shortened, ReplacedDataFiles *replaced)
{
    const QString path = DictFilePath(dataDir, dict.fileName);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("unsafe data file name \"%1\"").arg(dict.fileName);
        return DictCode::UnsafeName;
    }
    if (!QDir().mkpath(dataDir)) {
        if (error)
            *error = QStringLiteral("cannot create the data folder \"%1\"").arg(dataDir);
        return DictCode::WriteFailed;
    }
    const int split = SplitWordsFor(dict.type, dict.bidirectional);
    int cut = 0;
    for (DictItem &item : items) {
        item.splitWords = split;
        if (FitEntryToLimits(item))
            ++cut;
    }
    if (shortened)
        *shortened = cut;

    DictHeader header;
    CDictData::InitHeader(header);
    header.version = kCurrentVersion;
    header.format = kCurrentFormat;
    header.dictId = DictIdForFileName(dict.fileName);
    header.type = quint32(dict.type);
    header.bidirectional = dict.bidirectional ? 1 : 0;
    header.name = dict.name.left(kMaxHeaderTextLength);
    header.fileName = dict.fileName;
    if (replaced && !replaced->keep(path)) {
        if (error)
            *error = QStringLiteral("cannot keep a copy of \"%1\" while it is replaced").arg(path);
        return DictCode::WriteFailed;
    }
    const int written = WriteDataFile(path, header, items);
    if (written != DictCode::Ok) {
        if (error)
            *error = QStringLiteral("cannot write \"%1\" (%2)").arg(path).arg(written);
        return written;
    }

    for (DictInfo &info : list) {
        if (quint32(info.id) == header.dictId) {
            info.name = header.name;
            info.type = dict.type;
            info.file = dict.fileName;
            return DictCode::Ok;
        }
    }
    // The file lies in the data folder and is current: Add lists it without copying.
    const DictAddResult added = AddDictFile(path, dataDir, list);
    if (added.code != DictCode::Ok) {
        if (error)
            *error = QStringLiteral("cannot list \"%1\" (%2)").arg(path).arg(added.code);
        return added.code;
    }
    return DictCode::Ok;
}

int RebuildDataFolder(const QString &dataDir, const QVector<DictInfo> &list,
                      const std::function<void(const QString &line)> &log)
{
    CDictIndexSql index(dataDir);
    index.Load();
    return RebuildIndex(index, list, dataDir, [&](const RebuildProgress &p) {
        if (!log)
            return;
        switch (p.stage) {
        case RebuildProgress::DictStart:
            log(QStringLiteral("indexing %1 (%2/%3)").arg(p.dict.name).arg(p.dictIndex + 1).arg(p.dictCount));
            break;
        case RebuildProgress::DictEnd:
            if (p.code != 0)
                log(QStringLiteral("  %1 left out of the index (%2)").arg(p.dict.name).arg(p.code));
            break;
        case RebuildProgress::Writing:
            log(QStringLiteral("writing the index"));
            break;
        default:
            break;
        }
    });
}

QVector<DictInfo> ListedDictionaries(const QString &dataDir)
{
    QDir().mkpath(dataDir);
    CDictIndexSql index(dataDir);
    index.Load();
    return index.DictList();
}

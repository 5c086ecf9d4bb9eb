#include "dictinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "datafilejournal.h"
#include "datafilewriter.h"
#include "dictimport.h"
#include "dictrebuild.h"
#include "htmltext.h"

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
        if (t->size() <= kMaxLongEntryTextLength)
            continue;
        qsizetype end = t->lastIndexOf(kLineBreak, kMaxLongEntryTextLength - kLineBreak.size());
        if (end <= 0)
            end = kMaxLongEntryTextLength;
        if (end < t->size() && t->at(end - 1).isHighSurrogate())
            --end; // never split a character
        t->truncate(end);
        cut = true;
    }
    return cut;
}

DictInstaller::DictInstaller() = default;
DictInstaller::~DictInstaller() = default;

int DictInstaller::Begin(const QString &dataDir, const ImportedDict &dict, const QVector<DictInfo> &list,
                         QString *error)
{
    const auto failed = [error](int code, const QString &text) {
        if (error)
            *error = text;
        return code;
    };
    m_writer = std::make_unique<DataFileWriter>();
    m_strDataDir = dataDir;
    m_dict = dict;
    m_nShortened = 0;
    m_nFailed = DictCode::WriteFailed; // until it has begun
    if (DictFilePath(dataDir, dict.fileName).isEmpty())
        return failed(DictCode::UnsafeName, QStringLiteral("unsafe data file name \"%1\"").arg(dict.fileName));
    const quint32 id = DictIdForFileName(dict.fileName);
    // The installed dictionary this one takes the place of, by file name (its id), and one
    // of the same display name under another file.
    m_nSame = m_nSameName = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (quint32(list[i].id) == id)
            m_nSame = i;
        else if (list[i].name == dict.name)
            m_nSameName = i;
    }
    if (!dict.replace) {
        if (m_nSame >= 0 && list[m_nSame].name != dict.name)
            return failed(DictCode::NeedsReplace,
                          QStringLiteral("\"%1\" would replace the installed dictionary \"%2\" (%3.zndd); "
                                         "give --replace to replace it")
                              .arg(dict.name, list[m_nSame].name, list[m_nSame].file));
        if (m_nSameName >= 0)
            return failed(DictCode::NeedsReplace,
                          QStringLiteral("a dictionary named \"%1\" is already installed (%2.zndd); give --replace "
                                         "to replace it, or choose another --name")
                              .arg(dict.name, list[m_nSameName].file));
    }
    if (!QDir().mkpath(dataDir))
        return failed(DictCode::WriteFailed, QStringLiteral("cannot create the data folder \"%1\"").arg(dataDir));
    m_nSplit = SplitWordsFor(dict.type, dict.bidirectional);

    // Never over a listed file: the index points into it until the new one is committed.
    m_strFile = FreshDataFileName(dataDir, dict.fileName, list);
    m_strPath = DictFilePath(dataDir, m_strFile);
    QStringList pending{m_strFile};
    if (m_nSame >= 0)
        pending.append(list[m_nSame].file);
    if (dict.replace && m_nSameName >= 0)
        pending.append(list[m_nSameName].file);
    for (const QString &f : std::as_const(pending)) {
        if (const int noted = NotePendingDataFile(f); noted != DictCode::Ok)
            return failed(noted, QStringLiteral("cannot write to the database in \"%1\": %2")
                                     .arg(dataDir, NothingChangedMessage(noted)));
    }

    DictHeader header;
    CDictData::InitHeader(header);
    header.dictId = id;
    header.type = quint32(dict.type);
    header.bidirectional = dict.bidirectional ? 1 : 0;
    header.name = dict.name.left(kMaxHeaderTextLength);
    header.fileName = m_strFile;
    m_nFailed = m_writer->Open(m_strPath, header);
    if (m_nFailed != DictCode::Ok)
        return failed(m_nFailed, QStringLiteral("cannot write \"%1\": %2").arg(m_strPath, DictCodeMessage(m_nFailed)));
    return DictCode::Ok;
}

int DictInstaller::Add(DictItem &item)
{
    if (m_nFailed != DictCode::Ok)
        return m_nFailed;
    item.splitWords = m_nSplit;
    if (FitEntryToLimits(item))
        ++m_nShortened;
    m_nFailed = m_writer->Add(item);
    return m_nFailed;
}

qint64 DictInstaller::Count() const
{
    return m_writer ? m_writer->Count() : 0;
}

int DictInstaller::Finish(QVector<DictInfo> &list, QString *error)
{
    const auto failed = [error](int code, const QString &text) {
        if (error)
            *error = text;
        return code;
    };
    if (m_nFailed == DictCode::Ok)
        m_nFailed = m_writer->Commit();
    m_writer.reset();
    if (m_nFailed != DictCode::Ok)
        return failed(m_nFailed, QStringLiteral("cannot write \"%1\": %2").arg(m_strPath, DictCodeMessage(m_nFailed)));
    m_nFailed = DictCode::WriteFailed; // once only

    qsizetype same = m_nSame;
    if (m_dict.replace && m_nSameName >= 0) {
        list.removeAt(m_nSameName);
        if (same > m_nSameName)
            --same;
    }
    if (same >= 0) {
        DictInfo &info = list[same];
        info.name = m_dict.name.left(kMaxHeaderTextLength);
        info.type = m_dict.type;
        info.file = m_strFile;
        return DictCode::Ok;
    }
    // The file lies in the data folder and is current: Add lists it without copying.
    const DictAddResult added = AddDictFile(m_strPath, m_strDataDir, list);
    if (added.code != DictCode::Ok)
        return failed(added.code, QStringLiteral("cannot list \"%1\": %2").arg(m_strPath, DictCodeMessage(added.code)));
    return DictCode::Ok;
}

int InstallDictionary(const QString &dataDir, const ImportedDict &dict, QVector<DictItem> items,
                      QVector<DictInfo> &list, QString *error, int *shortened)
{
    DictInstaller installer;
    if (const int rc = installer.Begin(dataDir, dict, list, error); rc != DictCode::Ok)
        return rc;
    for (DictItem &item : items)
        installer.Add(item);
    items.clear();
    const int rc = installer.Finish(list, error);
    if (shortened)
        *shortened = installer.Shortened();
    return rc;
}

int RebuildDataFolder(const QString &dataDir, const QVector<DictInfo> &list,
                      const std::function<void(const QString &line)> &log)
{
    CDictIndexSql index(dataDir);
    // One pass over the index's pages: a small page cache does as well as a large one.
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("PRAGMA cache_size=-512"));
    index.Load();
    bool rebuilt = false;
    const int rc = UpdateIndex(index, list, dataDir, [&](const RebuildProgress &p) {
        if (!log)
            return;
        switch (p.stage) {
        case RebuildProgress::DictStart:
            log(QStringLiteral("indexing %1 (%2/%3)").arg(p.dict.name).arg(p.dictIndex + 1).arg(p.dictCount));
            break;
        case RebuildProgress::DictEnd:
            if (const QString note = RebuildNote(p); !note.isEmpty())
                log(QStringLiteral("  ") + note);
            break;
        case RebuildProgress::Writing:
            log(QStringLiteral("writing the index"));
            break;
        default:
            break;
        }
    }, nullptr, &rebuilt);
    if (rc == 0 && log)
        log(rebuilt ? QStringLiteral("index rebuilt") : QStringLiteral("index updated"));
    RemoveUnlistedDataFiles(dataDir);
    return rc;
}

QVector<DictInfo> ListedDictionaries(const QString &dataDir)
{
    QDir().mkpath(dataDir);
    CDictIndexSql index(dataDir);
    index.Load();
    return index.DictList();
}

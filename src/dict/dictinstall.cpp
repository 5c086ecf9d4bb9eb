#include "dict/dictinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dict/datafilejournal.h"
#include "dict/dictimport.h"
#include "dict/dictrebuild.h"
#include "dict/htmltext.h"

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

int InstallDictionary(const QString &dataDir, const ImportedDict &dict, QVector<DictItem> items,
                      QVector<DictInfo> &list, QString *error, int *shortened)
{
    const auto failed = [error](int code, const QString &text) {
        if (error)
            *error = text;
        return code;
    };
    if (DictFilePath(dataDir, dict.fileName).isEmpty())
        return failed(DictCode::UnsafeName, QStringLiteral("unsafe data file name \"%1\"").arg(dict.fileName));
    const quint32 id = DictIdForFileName(dict.fileName);
    // The installed dictionary this one takes the place of, by file name (its id), and one
    // of the same display name under another file.
    qsizetype same = -1, sameName = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (quint32(list[i].id) == id)
            same = i;
        else if (list[i].name == dict.name)
            sameName = i;
    }
    if (!dict.replace) {
        if (same >= 0 && list[same].name != dict.name)
            return failed(DictCode::NeedsReplace,
                          QStringLiteral("\"%1\" would replace the installed dictionary \"%2\" (%3.zndd); "
                                         "give --replace to replace it")
                              .arg(dict.name, list[same].name, list[same].file));
        if (sameName >= 0)
            return failed(DictCode::NeedsReplace,
                          QStringLiteral("a dictionary named \"%1\" is already installed (%2.zndd); give --replace "
                                         "to replace it, or choose another --name")
                              .arg(dict.name, list[sameName].file));
    }
    if (!QDir().mkpath(dataDir))
        return failed(DictCode::WriteFailed, QStringLiteral("cannot create the data folder \"%1\"").arg(dataDir));
    const int split = SplitWordsFor(dict.type, dict.bidirectional);
    int cut = 0;
    for (DictItem &item : items) {
        item.splitWords = split;
        if (FitEntryToLimits(item))
            ++cut;
    }
    if (shortened)
        *shortened = cut;

    // Never over a listed file: the index points into it until the new one is committed.
    const QString file = FreshDataFileName(dataDir, dict.fileName, list);
    const QString path = DictFilePath(dataDir, file);
    QStringList pending{file};
    if (same >= 0)
        pending.append(list[same].file);
    if (dict.replace && sameName >= 0)
        pending.append(list[sameName].file);
    for (const QString &f : std::as_const(pending)) {
        if (const int noted = NotePendingDataFile(f); noted != DictCode::Ok)
            return failed(noted, QStringLiteral("cannot write to the database in \"%1\": %2")
                                     .arg(dataDir, NothingChangedMessage(noted)));
    }

    DictHeader header;
    CDictData::InitHeader(header);
    header.version = kCurrentVersion;
    header.format = kCurrentFormat;
    header.dictId = id;
    header.type = quint32(dict.type);
    header.bidirectional = dict.bidirectional ? 1 : 0;
    header.name = dict.name.left(kMaxHeaderTextLength);
    header.fileName = file;
    const int written = WriteDataFile(path, header, items);
    if (written != DictCode::Ok)
        return failed(written, QStringLiteral("cannot write \"%1\": %2").arg(path, DictCodeMessage(written)));

    if (dict.replace && sameName >= 0) {
        list.removeAt(sameName);
        if (same > sameName)
            --same;
    }
    if (same >= 0) {
        DictInfo &info = list[same];
        info.name = header.name;
        info.type = dict.type;
        info.file = file;
        return DictCode::Ok;
    }
    // The file lies in the data folder and is current: Add lists it without copying.
    const DictAddResult added = AddDictFile(path, dataDir, list);
    if (added.code != DictCode::Ok)
        return failed(added.code, QStringLiteral("cannot list \"%1\": %2").arg(path, DictCodeMessage(added.code)));
    return DictCode::Ok;
}

int RebuildDataFolder(const QString &dataDir, const QVector<DictInfo> &list,
                      const std::function<void(const QString &line)> &log)
{
    CDictIndexSql index(dataDir);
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

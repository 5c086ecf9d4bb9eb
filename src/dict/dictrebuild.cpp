#include "dict/dictrebuild.h"

#include <QFile>

#include "dict/dictimport.h"
#include "dict/scrambler.h"
#include "app/logging.h"

namespace {
enum Lang { Arabic = 0, Chinese = 1, English = 2 };

QString &bare(QString &s)
{
    return removeArabicDiacritics(s);
}
} // namespace

void IndexDictEntry(CDictIndexSql &index, const DictHeader &h, DictItem &e, qint64 offset)
{
    const int id = int(h.dictId);
    const bool split = e.splitWords != 0;
    const bool bidi = h.bidirectional != 0;
    auto add = [&](QString &term, QString &other, int lang) { index.AddIndexWord(id, term, other, offset, lang, split); };
    switch (h.type) {
    case DictTypeArCn:
        add(bare(e.word), e.desc, Arabic);
        if (bidi)
            add(e.desc, e.word, Chinese);
        break;
    case DictTypeCnAr:
        add(e.word, e.desc, Chinese);
        if (bidi)
            add(bare(e.desc), e.word, Arabic);
        break;
    case DictTypeArEn:
        add(bare(e.word), e.desc, Arabic);
        if (bidi)
            add(e.desc, e.word, English);
        break;
    case DictTypeEnAr:
        add(e.word, e.desc, English);
        if (bidi)
            add(bare(e.desc), e.word, Arabic);
        break;
    case DictTypeEnCn:
        add(e.word, e.desc, English);
        if (bidi)
            add(e.desc, e.word, Chinese);
        break;
    case DictTypeCnEn:
        add(bare(e.word), e.desc, Chinese);
        if (bidi)
            add(e.desc, e.word, English);
        break;
    case DictTypeArabic:
        add(bare(e.word), e.desc, Arabic);
        break;
    case DictTypeEnglish:
        add(e.word, e.desc, English);
        break;
    case DictTypeChinese:
        add(e.word, e.desc, Chinese);
        break;
    case DictTypeArCnEn:
        add(e.word, e.desc, Chinese);
        if (bidi)
            add(bare(e.desc), e.word, Arabic);
        add(e.comment, e.word, English);
        break;
    default:
        break; // not indexed
    }
}

int IndexDictFile(CDictIndexSql &index, const QString &path,
                  const std::function<void(qint64, qint64)> &onEntries, int every,
                  const std::atomic<bool> *cancel)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcDict) << "open file error:" << path;
        return DictCode::OpenFailed;
    }
    DictHeader h;
    if (CDictData::ReadHeader(h, &file) != DictCode::Ok)
        return DictCode::Damaged;
    CDictData::UnscrambleHeader(h);
    if (h.version > 2 && CDictData::SkipPadBlock(&file) != DictCode::Ok)
        return DictCode::Damaged;
    if (h.version < 2 || h.format < 200)
        return DictCode::NotCurrentLayout;
    const qint64 total = h.count;
    if (every <= 0)
        every = 500;
    if (onEntries)
        onEntries(0, total);
    if (total > 0) {
        index.BeginBuildUnit();
        qint64 i = 0;
        while (!file.atEnd()) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                index.DiscardBuildUnit();
                return DictCode::Cancelled;
            }
            const qint64 offset = file.pos();
            DictItem e;
            if (CDictData::ReadEntry(e, &file, h.key) != DictCode::Ok) {
                qCDebug(lcDict) << "damaged dictionary file left out of the index:" << path;
                index.DiscardBuildUnit();
                return DictCode::Damaged;
            }
            CDictData::UnscrambleEntry(e, h.key);
            IndexDictEntry(index, h, e, offset);
            ++i;
            if (i >= total)
                break;
            if (onEntries && i % every == 0)
                onEntries(i, total);
        }
        index.EndBuildUnit();
    }
    if (onEntries)
        onEntries(total, total);
    return 0;
}

int RebuildIndex(CDictIndexSql &index, const QVector<DictInfo> &list, const QString &dataDir,
                 const RebuildCallback &progress, const std::atomic<bool> *cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    index.SetDictList(list);
    index.ClearIndexBuild();
    RebuildProgress p;
    p.dictCount = int(list.size());
    const auto report = [&](RebuildProgress::Stage stage) {
        p.stage = stage;
        if (progress)
            progress(p);
    };
    for (int i = 0; i < list.size(); ++i) {
        const DictInfo &d = list.at(i);
        if (d.status != 0)
            continue;
        p.dictIndex = i;
        p.dict = d;
        p.entriesDone = p.entriesTotal = 0;
        p.code = 0;
        report(RebuildProgress::DictStart);
        const QString path = DictFilePath(dataDir, d.file);
        if (path.isEmpty()) {
            qCDebug(lcDict) << "unsafe file name in the dictionary list:" << d.file;
            p.code = DictCode::UnsafeName;
        } else {
            p.code = IndexDictFile(
                index, path,
                [&](qint64 done, qint64 total) {
                    p.entriesDone = done;
                    p.entriesTotal = total;
                    report(RebuildProgress::Entries);
                },
                500, cancel);
        }
        if (p.code == DictCode::Cancelled || cancelled())
            break;
        report(RebuildProgress::DictEnd);
    }
    if (cancelled()) {
        p.code = DictCode::Cancelled;
        report(RebuildProgress::Done);
        return p.code;
    }
    p.code = 0;
    report(RebuildProgress::Writing);
    p.code = index.WriteIndex();
    report(RebuildProgress::Done);
    return p.code;
}

#include "dict/dictrebuild.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

#include "dict/dictimport.h"
#include "dict/indexterms.h"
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
    // The words of the explanation lead to the entry as reverse matches, ranked by how
    // well they match.
    auto reverse = [&](QString &text, QString &headword, int lang) {
        const bool secondary = IsSecondaryEntry(e.phonetic, text);
        // A word of rare characters weighs as five more characters: 高兴 before 恞 for "happy".
        index.AddReverseWords(id, text, headword, offset, lang, secondary, IsCommonChinese(headword) ? 0 : 5);
    };
    // A Chinese headword is also found by its reading and by its other (traditional)
    // form, kept in the synonym field when it has as many characters.
    auto chinese = [&]() {
        const QString word = e.word;
        add(e.word, e.desc, Chinese);
        index.AddReading(word, e.phonetic, IsSecondaryEntry(e.phonetic, e.desc));
        if (!e.synonym.isEmpty() && e.synonym.size() == word.size() && e.synonym != word
            && classifyScript(e.synonym) == ScriptChinese) {
            QString other = e.synonym;
            add(other, e.desc, Chinese);
        }
    };
    switch (h.type) {
    case DictTypeArCn:
        add(bare(e.word), e.desc, Arabic);
        if (bidi)
            reverse(e.desc, e.word, Chinese);
        break;
    case DictTypeCnAr:
        chinese();
        if (bidi)
            reverse(e.desc, e.word, Arabic);
        break;
    case DictTypeArEn:
        add(bare(e.word), e.desc, Arabic);
        if (bidi)
            reverse(e.desc, e.word, English);
        break;
    case DictTypeEnAr:
        // The Arabic side of an English-Arabic dictionary is always searchable.
        add(e.word, e.desc, English);
        reverse(e.desc, e.word, Arabic);
        break;
    case DictTypeEnCn:
        add(e.word, e.desc, English);
        if (bidi)
            reverse(e.desc, e.word, Chinese);
        break;
    case DictTypeCnEn:
        bare(e.word);
        chinese();
        if (bidi)
            reverse(e.desc, e.word, English);
        break;
    case DictTypeArabic:
        add(bare(e.word), e.desc, Arabic);
        break;
    case DictTypeEnglish:
        add(e.word, e.desc, English);
        break;
    case DictTypeChinese:
        chinese();
        break;
    case DictTypeArCnEn:
        chinese();
        if (bidi)
            reverse(e.desc, e.word, Arabic);
        add(e.comment, e.word, English);
        break;
    default:
        break; // not indexed
    }
}

int IndexDictFile(CDictIndexSql &index, const QString &path,
                  const std::function<void(qint64, qint64)> &onEntries, int every,
                  const std::atomic<bool> *cancel, int *skipped)
{
    if (skipped)
        *skipped = 0;
    DictEntryReader reader;
    if (const int rc = reader.Open(path); rc != DictCode::Ok) {
        if (rc == DictCode::OpenFailed)
            qCDebug(lcDict) << "open file error:" << path;
        return rc;
    }
    const DictHeader &h = reader.Header();
    const qint64 total = h.count;
    if (every <= 0)
        every = 500;
    if (onEntries)
        onEntries(0, total);
    DictItem e;
    qint64 offset = 0;
    if (total > 0)
        index.BeginBuildUnit();
    while (reader.Next(e, offset)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            index.DiscardBuildUnit();
            return DictCode::Cancelled;
        }
        IndexDictEntry(index, h, e, offset);
        const qint64 i = reader.EntriesRead();
        if (onEntries && i % every == 0)
            onEntries(i, total);
    }
    index.EndBuildUnit();
    if (reader.Skipped() > 0)
        qDebug() << "damaged entries skipped:" << reader.Skipped() << path;
    if (skipped)
        *skipped = reader.Skipped();
    if (onEntries)
        onEntries(total, total);
    return 0;
}

QString RebuildNote(const RebuildProgress &p)
{
    if (p.code != DictCode::Ok)
        return QCoreApplication::translate("RebuildProgress", "%1: left out of the index: %2")
            .arg(p.dict.name, DictCodeMessage(p.code));
    if (p.skipped > 0)
        return QCoreApplication::translate("RebuildProgress", "%1: %n damaged entries skipped", nullptr, p.skipped)
            .arg(p.dict.name);
    return QString();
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
        p.skipped = 0;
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
                500, cancel, &p.skipped);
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

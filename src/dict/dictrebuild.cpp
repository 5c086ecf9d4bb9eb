#include "dictrebuild.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>

#include "dictimport.h"
#include "indexterms.h"
#include "scrambler.h"
#include "textscript.h"
#include "logging.h"

namespace {
// The language of the words being searched for, not of the dictionary: an Arabic-Chinese entry
// adds its headword as Arabic and the words of its explanation as Chinese.
enum Lang { Arabic = 0, Chinese = 1, English = 2 };

// Returns a reference so that the result can go straight into `add`, which takes non-const
// references.
QString &bare(QString &s)
{
    return removeArabicDiacritics(s);
}
} // namespace

// Passes the fields of `e` on by non-const reference, so callers should not count on them being
// unchanged afterwards. `offset` is stored with the words as the place to read the entry from
// later. `uses` may be null or empty; reverse matches are then weighed by headword length and rare
// characters.
void IndexDictEntry(CDictIndexSql &index, const DictHeader &h, DictItem &e, qint64 offset,
                    const ChineseCharUses *uses)
{
    const int id = int(h.dictId);
    const bool split = e.splitWords != 0;
    const bool bidi = h.bidirectional != 0;
    auto add = [&](QString &term, QString &other, int lang) { index.AddIndexWord(id, term, other, offset, lang, split); };
    // The words of the explanation lead to the entry as reverse matches, ranked by how
    // well they match.
    auto reverse = [&](QString &text, QString &headword, int lang) {
        const bool secondary = IsSecondaryEntry(e.phonetic, text);
        // Among matches alike a headword weighs its length; a Chinese one how common its
        // characters are in the dictionary (高兴 before 忻 for "happy"), or, uncounted, five
        // more characters when one of them is rare.
        const int length = int(headword.size());
        int weight = length;
        if (uses && !uses->IsEmpty())
            weight = uses->Weight(headword);
        else if (classifyScript(headword) == ScriptChinese && !IsCommonChinese(headword))
            weight += 5;
        // Only the part beyond the length is passed on. Without counts, a two-character Chinese
        // headword with a rare character has weight 7 and passes 5, while a headword in another
        // script passes 0.
        index.AddReverseWords(id, text, headword, offset, lang, secondary, weight - length);
    };
    // A Chinese headword is also found by its reading and by its other (traditional)
    // form, kept in the synonym field when it has as many characters.
    auto chinese = [&]() {
        // Copied first because `add` gets e.word by non-const reference, and the reading and the
        // synonym check need the headword as it was.
        const QString word = e.word;
        add(e.word, e.desc, Chinese);
        index.AddReading(id, word, e.phonetic, IsSecondaryEntry(e.phonetic, e.desc));
        // For 学习 with the synonym 學習 the test passes: both have size 2, they differ and the
        // synonym is Chinese. A synonym equal to the headword would only add the same term again.
        if (!e.synonym.isEmpty() && e.synonym.size() == word.size() && e.synonym != word
            && classifyScript(e.synonym) == ScriptChinese) {
            QString other = e.synonym;
            add(other, e.desc, Chinese);
        }
    };
    // `add` comes before `reverse` in each case, so where `bare` is applied the reverse matches
    // also carry the stripped headword.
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
        // Has to come before chinese(), which takes its copy of e.word at the start.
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
        // The comment field serves as the English search term here, with the headword in the place
        // of the explanation. This does not depend on the bidirectional flag.
        add(e.comment, e.word, English);
        break;
    default:
        break; // not indexed
    }
}

int IndexDictFile(CDictIndexSql &index, const QString &path,
                  const std::function<void(qint64, qint64)> &onEntries, int every,
                  const std::atomic<bool> *cancel, int *skipped,
                  const std::function<int(const CDictIndexSql &built)> &batch, int batchEntries)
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
    // The Chinese headwords of a dictionary whose senses are indexed are counted first:
    // their reverse matches are weighed by how common their characters are.
    ChineseCharUses uses;
    if (h.bidirectional != 0
        && (h.type == DictTypeCnEn || h.type == DictTypeCnAr || h.type == DictTypeArCnEn)) {
        DictEntryReader counter;
        if (counter.Open(path) == DictCode::Ok) {
            while (counter.Next(e, offset)) {
                if (cancel && cancel->load(std::memory_order_relaxed))
                    return DictCode::Cancelled;
                uses.Add(e.word);
            }
        }
    }
    if (total > 0)
        index.BeginBuildUnit();
    while (reader.Next(e, offset)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            index.DiscardBuildUnit();
            return DictCode::Cancelled;
        }
        IndexDictEntry(index, h, e, offset, &uses);
        const qint64 i = reader.EntriesRead();
        if (onEntries && i % every == 0)
            onEntries(i, total);
        if (batch && i % std::max(1, batchEntries) == 0) {
            index.EndBuildUnit();
            if (const int rc = batch(index); rc != DictCode::Ok)
                return rc;
            index.ClearIndexBuild();
            index.BeginBuildUnit();
        }
    }
    index.EndBuildUnit();
    if (batch) {
        if (const int rc = batch(index); rc != DictCode::Ok)
            return rc;
        index.ClearIndexBuild();
    }
    if (reader.Skipped() > 0)
        qDebug() << "damaged entries skipped:" << reader.Skipped() << path;
    if (skipped)
        *skipped = reader.Skipped();
    // What was read, which a file cut short makes fewer than its header counts.
    if (onEntries)
        onEntries(reader.EntriesRead(), total);
    return 0;
}

// An empty string means there is nothing to tell. A failure code takes precedence over the count
// of skipped entries.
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
    QSet<int> leftOut;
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
        if (p.code != DictCode::Ok)
            leftOut.insert(d.id);
        report(RebuildProgress::DictEnd);
    }
    if (cancelled()) {
        p.code = DictCode::Cancelled;
        report(RebuildProgress::Done);
        return p.code;
    }
    p.code = 0;
    report(RebuildProgress::Writing);
    index.SetLeftOut(leftOut);
    p.code = index.WriteIndex();
    report(RebuildProgress::Done);
    return p.code;
}

namespace {
// Passed only from buildAlone to the loops in UpdateIndex, which answer it with a rebuild unless
// the run was cancelled.
constexpr int kOtherId = 1;

// Name and status are left out: a renamed dictionary needs no new rows, and UpdateIndex filters by
// status itself. The same id with another file counts as one removed and one added.
bool sameDict(const DictInfo &a, const DictInfo &b)
{
    return a.id == b.id && a.file == b.file;
}

// The brief an entry gives a word when indexed alone, for WriteIndexChanges.
class BriefReader
{
public:
    BriefReader(const QString &dataDir, const QStringList &stopWords, const WordFrequency &frequency)
        : m_strDataDir(dataDir)
        , m_scratch(CDictIndexSql::BuildOnly{})
    {
        m_scratch.SetStopWords(stopWords);
        m_scratch.SetFrequency(frequency);
    }
    ~BriefReader() = default;

    // The brief the entries at `positions` give word together, as the build chooses it.
    QString operator()(const DictInfo &d, const QVector<qint64> &positions, const QString &word)
    {
        const QString path = DictFilePath(m_strDataDir, d.file);
        auto h = m_headers.find(d.id);
        if (h == m_headers.end()) {
            DictEntryReader reader;
            DictHeader header;
            if (!path.isEmpty() && reader.Open(path) == DictCode::Ok)
                header = reader.Header();
            h = m_headers.insert(d.id, header);
        }
        if (path.isEmpty() || h->dictId == 0)
            return QString();
        m_scratch.ClearIndexBuild();
        for (const qint64 pos : positions) {
            DictItem e;
            if (CDictData::ReadEntryAt(path, pos, e) == DictCode::Ok)
                IndexDictEntry(m_scratch, *h, e, pos);
        }
        return m_scratch.BuildWords().value(word).brief;
    }

private:
    QString m_strDataDir;
    CDictIndexSql m_scratch;
    QHash<int, DictHeader> m_headers;
};
} // namespace

int UpdateIndex(CDictIndexSql &index, const QVector<DictInfo> &list, const QString &dataDir,
                const RebuildCallback &progress, const std::atomic<bool> *cancel, bool *rebuilt)
{
    if (rebuilt)
        *rebuilt = true;
    const auto rebuild = [&] { return RebuildIndex(index, list, dataDir, progress, cancel); };
    const CDictIndexSql::IndexedState state = index.ReadIndexedState();
    // A new first dictionary changes the key every row is written with; other stop words
    // change the terms of every Arabic entry.
    const quint16 key = list.isEmpty() ? Scrambler::kDefaultIndexKey : quint16(quint32(list.first().id) & 0xffff);
    if (!state.known || state.key != key || state.stopWords != index.StopWordsStamp())
        return rebuild();
    QVector<DictInfo> enabled;
    for (const DictInfo &d : list) {
        if (d.status == 0)
            enabled.append(d);
    }
    // The dictionaries kept must keep their order: a brief and the order of equal
    // readings follow it.
    const auto keptIn = [](const QVector<DictInfo> &from, const QVector<DictInfo> &other) {
        QVector<DictInfo> kept;
        for (const DictInfo &d : from) {
            if (std::any_of(other.cbegin(), other.cend(), [&](const DictInfo &o) { return sameDict(d, o); }))
                kept.append(d);
        }
        return kept;
    };
    const QVector<DictInfo> keptOld = keptIn(state.dicts, enabled), keptNew = keptIn(enabled, state.dicts);
    for (qsizetype i = 0; i < keptOld.size(); ++i) {
        if (!sameDict(keptOld.at(i), keptNew.at(i)))
            return rebuild();
    }

    RebuildProgress p;
    p.dictCount = int(list.size());
    const auto report = [&](RebuildProgress::Stage stage) {
        p.stage = stage;
        if (progress)
            progress(p);
    };
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    std::vector<std::unique_ptr<CDictIndexSql>> built;
    QVector<CDictIndexSql::DictChange> changes;
    QSet<int> leftOut;
    qint64 changedRows = 0;
    const auto buildAlone = [&](const DictInfo &d, bool add, int *skipped) {
        const QString path = DictFilePath(dataDir, d.file);
        // A large dictionary is read through here (for its progress, what is damaged in it
        // and the id it says) and indexed into the update a batch at a time.
        DictEntryReader reader;
        if (!path.isEmpty() && reader.Open(path) == DictCode::Ok && reader.Header().count > kBatchedChangeFloor) {
            const qint64 total = reader.Header().count;
            const bool otherId = reader.Header().dictId != quint32(d.id);
            const auto entries = [&](qint64 done) {
                if (!add)
                    return;
                p.entriesDone = done;
                p.entriesTotal = total;
                report(RebuildProgress::Entries);
            };
            entries(0);
            DictItem e;
            qint64 offset = 0;
            while (reader.Next(e, offset)) {
                if (cancelled())
                    return int(DictCode::Cancelled);
                if (reader.EntriesRead() % 500 == 0)
                    entries(reader.EntriesRead());
            }
            entries(reader.EntriesRead());
            if (skipped)
                *skipped = reader.Skipped();
            if (otherId && reader.EntriesRead() > 0)
                return kOtherId;
            changedRows += reader.EntriesRead(); // at least one row each
            const QStringList stopWords = index.StopWords();
            const WordFrequency frequency = index.Frequency();
            changes.append({d, add, nullptr, [d, path, stopWords, frequency](const DictIndexChange::BatchTaker &take) {
                                CDictIndexSql one(CDictIndexSql::BuildOnly{});
                                one.SetStopWords(stopWords);
                                one.SetFrequency(frequency);
                                one.SetDictList({d});
                                return IndexDictFile(one, path, {}, 500, nullptr, nullptr, take);
                            }});
            return int(DictCode::Ok);
        }
        auto one = std::make_unique<CDictIndexSql>(CDictIndexSql::BuildOnly{});
        one->SetStopWords(index.StopWords());
        one->SetFrequency(index.Frequency());
        one->SetDictList({d});
        int code = path.isEmpty() ? DictCode::UnsafeName
                                  : IndexDictFile(
                                        *one, path,
                                        [&](qint64 done, qint64 total) {
                                            if (!add)
                                                return;
                                            p.entriesDone = done;
                                            p.entriesTotal = total;
                                            report(RebuildProgress::Entries);
                                        },
                                        500, cancel, skipped);
        // Rows are written under the id of the list; a file that says another id is left
        // to the rebuild.
        if (code == DictCode::Ok && !one->BuildPositions().isEmpty() && one->BuildPositions().first().dictId != d.id)
            code = kOtherId;
        changedRows += one->BuildPositions().size();
        changes.append({d, add, one.get(), {}});
        built.push_back(std::move(one));
        return code;
    };
    // A removed dictionary's words are found by indexing its file again: when that fails
    // its rows cannot be found, and only a rebuild takes them out.
    for (const DictInfo &d : state.dicts) {
        if (std::any_of(keptOld.cbegin(), keptOld.cend(), [&](const DictInfo &o) { return sameDict(d, o); }))
            continue;
        int skipped = 0;
        if (const int code = buildAlone(d, false, &skipped); code != DictCode::Ok) {
            if (code != DictCode::Cancelled)
                return rebuild();
            p.code = code;
            report(RebuildProgress::Done);
            return code;
        }
    }
    for (int i = 0; i < list.size(); ++i) {
        const DictInfo &d = list.at(i);
        if (d.status != 0 || std::any_of(keptNew.cbegin(), keptNew.cend(), [&](const DictInfo &o) { return sameDict(d, o); }))
            continue;
        p.dictIndex = i;
        p.dict = d;
        p.entriesDone = p.entriesTotal = 0;
        p.skipped = 0;
        p.code = 0;
        report(RebuildProgress::DictStart);
        p.code = buildAlone(d, true, &p.skipped);
        if (p.code == DictCode::Cancelled || cancelled()) {
            p.code = DictCode::Cancelled;
            report(RebuildProgress::Done);
            return p.code;
        }
        if (p.code == kOtherId)
            return rebuild();
        if (p.code != DictCode::Ok) {
            changes.removeLast(); // left out of the index, as a rebuild does
            leftOut.insert(d.id);
        }
        report(RebuildProgress::DictEnd);
    }
    if (cancelled()) {
        p.code = DictCode::Cancelled;
        report(RebuildProgress::Done);
        return p.code;
    }
    // Changing rows one word at a time costs more than writing them all anew once the
    // change is large and touches a large part of the index (a big dictionary replaced
    // in a small installation, say).
    if (changedRows > kIncrementalRowFloor) {
        if (const qint64 indexed = index.IndexedPositionCount(); indexed < 0 || changedRows * 3 > indexed)
            return rebuild();
    }
    if (rebuilt)
        *rebuilt = false;
    p.code = 0;
    report(RebuildProgress::Writing);
    BriefReader briefs(dataDir, index.StopWords(), index.Frequency());
    index.SetLeftOut(leftOut);
    p.code = index.WriteIndexChanges(list, changes, std::ref(briefs));
    if (p.code == 1) {
        if (rebuilt)
            *rebuilt = true;
        return RebuildIndex(index, list, dataDir, progress, cancel);
    }
    report(RebuildProgress::Done);
    return p.code;
}

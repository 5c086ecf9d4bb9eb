#include "dictarray.h"

#include <QFileInfo>


#include "datafilejournal.h"
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include "logging.h"
#include "arabicforms.h"
#include "dictimport.h"
#include "indexterms.h"
#include "textscript.h"
#include "logging.h"

int WordPage::EntriesRead() const
{
    int n = int(direct.size());
    for (const ReverseGroup &g : reverse)
        n += int(g.results.size());
    return n;
}

DictArray *DictArray::Instance()
{
    // Lives until the process ends.
    static DictArray *instance = new DictArray;
    return instance;
}

DictArray::DictArray() = default;
DictArray::~DictArray() = default;

int DictArray::Open(const QString &path)
{
    if (path.isEmpty())
        return DictCode::EmptyDataPath;
    m_strDataPath = path;
    m_pIndex.reset(); // the old object lets go of the connection before the new one registers
    m_pIndex = std::make_unique<CDictIndexSql>(path);
    // What a stopped install left behind goes before the first lookup.
    if (m_pIndex->Load() == DictCode::Ok)
        RemoveUnlistedDataFiles(path);
    return 0;
}

void DictArray::PrefetchFiles() const
{
    if (!m_pIndex)
        return;
    QStringList files{m_strDataPath + QStringLiteral("/znddict.znd"), m_strDataPath + QStringLiteral("/znddict.znd-wal")};
    for (const DictInfo &d : m_pIndex->DictList())
        files << m_strDataPath + QLatin1Char('/') + d.file + QStringLiteral(".zndd");
    QThreadPool::globalInstance()->start([files] {
#ifdef Q_OS_LINUX
        // Closing a descriptor of a file drops every POSIX lock this process holds on it,
        // SQLite's too: another program could then remove the database's log under the
        // open connection or write beside it. The database's two stay open, once each.
        static QMutex heldLock;
        static QSet<QString> held;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const bool keep = i < 2;
            if (keep) {
                QMutexLocker locked(&heldLock);
                if (held.contains(files.at(i)))
                    continue;
            }
            const int fd = ::open(QFile::encodeName(files.at(i)).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
            if (!keep) {
                ::close(fd);
                continue;
            }
            QMutexLocker locked(&heldLock);
            held.insert(files.at(i));
        }
#endif
    });
}

int DictArray::Reload()
{
    if (m_pIndex) {
        m_pIndex->ClearIndexBuild();
        m_pIndex->Load();
    }
    return 0;
}

int DictArray::LookupPrefix(const QString &word, QVector<WordIndexItem> &out)
{
    if (word.isEmpty())
        return DictCode::NotFound;
    if (!m_pIndex) {
        out.clear();
        return 0;
    }
    m_pIndex->LookupPrefix(word, out, 300);
    // Spelling variants share a sort key: the typed spelling goes first among them.
    const QString key = IndexSortKey(word);
    qsizetype same = 0;
    while (same < out.size() && IndexSortKey(out.at(same).word) == key)
        ++same;
    std::stable_partition(out.begin(), out.begin() + same, [&](const WordIndexItem &r) { return r.word == word; });
    return 0;
}

int DictArray::LookupReadings(const QString &word, QVector<WordIndexItem> &out, int limit)
{
    out.clear();
    if (!m_pIndex || classifyScript(word) != ScriptOther)
        return 0;
    const TypedPinyin p = TypedPinyinKey(word);
    if (!p.key.isEmpty())
        m_pIndex->LookupReading(p.key, p.numbered, out, limit);
    return 0;
}

int DictArray::ExactOrVariant(const QString &w, QString *found)
{
    const int id = m_pIndex->LookupExact(w);
    if (id > 0) {
        *found = w;
        return id;
    }
    QVector<WordIndexItem> rows;
    m_pIndex->LookupSortKey(IndexSortKey(w), rows, 1);
    if (rows.isEmpty())
        return -1;
    *found = rows.first().word;
    return rows.first().id;
}

int DictArray::Indexed(const QString &word, QString *found)
{
    QString w = word.simplified().toLower();
    if (classifyScript(w) == ScriptArabic)
        removeArabicDiacritics(w);
    if (!m_pIndex || w.isEmpty())
        return -1;
    const int id = ExactOrVariant(w, found);
    if (id > 0 || classifyScript(w) != ScriptArabic)
        return id;
    for (const QString &stem : arabicPrefixStems(w)) {
        if (const int s = ExactOrVariant(stem, found); s > 0)
            return s;
    }
    return -1;
}

int DictArray::LookupExact(const QString &word)
{
    if (word.isEmpty())
        return 0;
    QString found;
    return Indexed(word, &found);
}

QString DictArray::IndexedForm(const QString &word)
{
    QString found;
    return !word.isEmpty() && Indexed(word, &found) > 0 ? found : QString();
}

void DictArray::ReadResult(const WordPosition &p, const DictInfo &dict, QVector<DictResult> &out) const
{
    DictResult r;
    r.dict = dict;
    r.rank = p.rank;
    // A listed file name that would leave the data folder is never opened.
    const QString path = DictFilePath(m_strDataPath, r.dict.file);
    qCDebug(lcDict) << "dict file:" << path;
    r.readCode = path.isEmpty() ? DictCode::UnsafeName : CDictData::ReadEntryAt(path, p.filePos, r.item);
    // Missing, or there and unreadable (cut short, damaged, replaced by another file).
    if (r.readCode != DictCode::Ok && r.readCode != DictCode::OpenFailed)
        r.readCode = DictCode::Damaged;
    else if (r.readCode == DictCode::OpenFailed && QFileInfo::exists(path))
        r.readCode = DictCode::Damaged;
    ++m_nEntriesRead;
    out.append(std::move(r));
}

int DictArray::LookupEntries(int wordId, QVector<DictResult> &out, int limit)
{
    if (!m_pIndex)
        return 0;
    if (limit >= 0) {
        WordPage page;
        LookupPage(wordId, page, limit, limit);
        for (DictResult &r : page.direct) {
            if (limit-- <= 0)
                return 0;
            out.append(std::move(r));
        }
        for (ReverseGroup &g : page.reverse) {
            for (DictResult &r : g.results) {
                if (limit-- <= 0)
                    return 0;
                out.append(std::move(r));
            }
        }
        return 0;
    }
    QVector<WordPosition> positions;
    m_pIndex->WordPositions(wordId, positions);
    // In list order, whichever order the dictionaries were indexed in.
    QHash<int, int> place;
    for (int i = 0; i < m_pIndex->DictList().size(); ++i)
        place.insert(m_pIndex->DictList().at(i).id, i);
    std::stable_sort(positions.begin(), positions.end(), [&](const WordPosition &a, const WordPosition &b) {
        return place.value(a.dictId) < place.value(b.dictId);
    });
    for (const WordPosition &p : std::as_const(positions)) {
        DictInfo d;
        if (FindDict(p.dictId, d))
            ReadResult(p, d, out);
    }
    return 0;
}

int DictArray::LookupPage(int wordId, WordPage &page, int reversePerDict, int directLimit)
{
    page = WordPage();
    if (!m_pIndex || wordId <= 0)
        return 0;
    const QVector<DictInfo> dicts = m_pIndex->DictList();
    QVector<WordPosition> positions;
    for (const DictInfo &d : dicts) {
        const int left = directLimit - int(page.direct.size());
        if (d.status != 0 || left <= 0)
            continue;
        m_pIndex->DirectPositions(wordId, d.id, positions, left);
        for (const WordPosition &p : std::as_const(positions))
            ReadResult(p, d, page.direct);
    }
    for (const DictInfo &d : dicts) {
        if (d.status != 0)
            continue;
        const int total = m_pIndex->ReverseCount(wordId, d.id);
        if (total <= 0)
            continue;
        ReverseGroup g;
        g.dict = d;
        g.total = total;
        LookupReverse(wordId, d.id, 0, reversePerDict, g.results);
        page.reverse.append(std::move(g));
    }
    return 0;
}

int DictArray::LookupDirect(int wordId, int dictId, int limit, QVector<DictResult> &out)
{
    DictInfo d;
    if (!m_pIndex || !FindDict(dictId, d))
        return 0;
    QVector<WordPosition> positions;
    m_pIndex->DirectPositions(wordId, dictId, positions, limit);
    for (const WordPosition &p : std::as_const(positions))
        ReadResult(p, d, out);
    return 0;
}

int DictArray::LookupReverse(int wordId, int dictId, int offset, int limit, QVector<DictResult> &out)
{
    DictInfo d;
    if (!m_pIndex || !FindDict(dictId, d))
        return 0;
    QVector<WordPosition> positions;
    m_pIndex->ReversePositions(wordId, dictId, offset, limit, positions);
    for (const WordPosition &p : std::as_const(positions))
        ReadResult(p, d, out);
    return 0;
}

bool DictArray::FindDict(int id, DictInfo &out) const
{
    if (!m_pIndex)
        return false;
    for (const DictInfo &d : m_pIndex->DictList()) {
        if (d.id == id) {
            out = d;
            return true;
        }
    }
    return false;
}

int DictFileState(const QString &dataDir, const DictInfo &dict, qint64 lastPos)
{
    const QString path = DictFilePath(dataDir, dict.file);
    if (path.isEmpty())
        return DictCode::Damaged;
    if (!QFileInfo::exists(path))
        return DictCode::OpenFailed;
    DictHeader h;
    if (CDictData::ReadHeaderInfo(path, h) != DictCode::Ok || !h.isCurrentLayout())
        return DictCode::Damaged;
    if (lastPos >= 0) {
        DictItem item;
        if (CDictData::ReadEntryAt(path, lastPos, item) != DictCode::Ok)
            return DictCode::Damaged;
    }
    return DictCode::Ok;
}

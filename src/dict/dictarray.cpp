#include "dict/dictarray.h"


#include "dict/datafilejournal.h"
#include "dict/dictimport.h"
#include "dict/scrambler.h"
#include "app/logging.h"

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
    return 0;
}

int DictArray::LookupExact(const QString &word)
{
    if (word.isEmpty())
        return 0;
    QString w = word.simplified().toLower();
    if (classifyScript(w) == ScriptArabic)
        removeArabicDiacritics(w);
    if (!m_pIndex)
        return DictCode::NotFound;
    return m_pIndex->LookupExact(w);
}

int DictArray::LookupEntries(int wordId, QVector<DictResult> &out)
{
    if (!m_pIndex)
        return 0;
    QVector<WordPosition> positions;
    m_pIndex->WordPositions(wordId, positions);
    for (const WordPosition &p : std::as_const(positions)) {
        DictResult r;
        if (!FindDict(p.dictId, r.dict))
            continue;
        // A listed file name that would leave the data folder is never opened.
        const QString path = DictFilePath(m_strDataPath, r.dict.file);
        qCDebug(lcDict) << "dict file:" << path;
        if (!path.isEmpty())
            CDictData::ReadEntryAt(path, p.filePos, r.item);
        out.append(std::move(r));
    }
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

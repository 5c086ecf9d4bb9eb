#include "wordindexfile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include "dictdata.h"

namespace {

// Deeper trees than this are taken for damage rather than recursed into.
constexpr int kMaxDepth = 10000;

void writeNode(QDataStream &s, const CWordIndexNode &n)
{
    const QVector<WordOccurrence> *occ = n.occurrences.get();
    s << quint32(occ ? occ->size() : 0);
    if (occ) {
        for (const WordOccurrence &o : *occ)
            s << o.dictId << o.filePos;
    }
    s << quint32(n.children ? n.children->size() : 0);
    if (n.children) {
        for (const auto &[c, child] : *n.children) {
            s << quint16(c);
            writeNode(s, *child);
        }
    }
}

// Counts are checked against the bytes left, so a damaged file cannot make us allocate
// or loop far beyond its size.
bool readNode(QDataStream &s, CWordIndexNode &n, qint64 size, int depth)
{
    if (depth > kMaxDepth)
        return false;
    QIODevice *dev = s.device();
    quint32 nocc = 0;
    s >> nocc;
    if (s.status() != QDataStream::Ok || qint64(nocc) * 12 > size - dev->pos())
        return false;
    if (nocc > 0) {
        n.occurrences = std::make_unique<QVector<WordOccurrence>>();
        n.occurrences->reserve(nocc);
        for (quint32 i = 0; i < nocc; ++i) {
            WordOccurrence o;
            s >> o.dictId >> o.filePos;
            n.occurrences->append(o);
        }
    }
    quint32 nchild = 0;
    s >> nchild;
    if (s.status() != QDataStream::Ok || qint64(nchild) * 10 > size - dev->pos())
        return false;
    if (nchild > 0) {
        n.children = std::make_unique<std::map<char16_t, std::unique_ptr<CWordIndexNode>>>();
        for (quint32 i = 0; i < nchild; ++i) {
            quint16 c = 0;
            s >> c;
            auto child = std::make_unique<CWordIndexNode>();
            if (s.status() != QDataStream::Ok || !readNode(s, *child, size, depth + 1))
                return false;
            (*n.children)[char16_t(c)] = std::move(child);
        }
    }
    return s.status() == QDataStream::Ok;
}

// The last node reached along word and the number of characters matched.
const CWordIndexNode *walk(const CWordIndexNode *root, const QString &word, qsizetype &matched)
{
    const CWordIndexNode *n = root;
    matched = 0;
    for (QChar ch : word) {
        if (!n->children)
            break;
        auto it = n->children->find(ch.unicode());
        if (it == n->children->end())
            break;
        n = it->second.get();
        ++matched;
    }
    return n;
}

void collect(const CWordIndexNode *n, QString &word, QVector<WordIndexMatch> &out, int limit)
{
    if (out.size() >= limit)
        return;
    if (n->occurrences)
        out.append({word, n});
    if (!n->children)
        return;
    for (const auto &[c, child] : *n->children) {
        if (out.size() >= limit)
            return;
        word.append(QChar(c));
        collect(child.get(), word, out, limit);
        word.chop(1);
    }
}

} // namespace

CWordIndexFile::CWordIndexFile() : m_pRoot(std::make_unique<CWordIndexNode>()) {}

CWordIndexFile::~CWordIndexFile() = default;

void CWordIndexFile::Clear()
{
    m_pRoot = std::make_unique<CWordIndexNode>();
}

void CWordIndexFile::Add(const QString &word, qint32 dictId, qint64 filePos)
{
    if (word.isEmpty())
        return;
    CWordIndexNode *n = m_pRoot.get();
    for (QChar ch : word) {
        if (!n->children)
            n->children = std::make_unique<std::map<char16_t, std::unique_ptr<CWordIndexNode>>>();
        auto &slot = (*n->children)[ch.unicode()];
        if (!slot)
            slot = std::make_unique<CWordIndexNode>();
        n = slot.get();
    }
    if (!n->occurrences)
        n->occurrences = std::make_unique<QVector<WordOccurrence>>();
    n->occurrences->append(WordOccurrence{dictId, filePos});
}

int CWordIndexFile::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DictCode::OpenFailed;
    QDataStream s(&file);
    s.setVersion(QDataStream::Qt_4_6); // version 12
    auto root = std::make_unique<CWordIndexNode>();
    if (!readNode(s, *root, file.size(), 0)) {
        Clear();
        return DictCode::Damaged;
    }
    m_pRoot = std::move(root);
    return 0;
}

int CWordIndexFile::Save(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return DictCode::OpenFailed;
    QDataStream s(&file);
    s.setVersion(QDataStream::Qt_4_6);
    writeNode(s, *m_pRoot);
    if (s.status() != QDataStream::Ok || !file.commit())
        return DictCode::OpenFailed;
    return 0;
}

const CWordIndexNode *CWordIndexFile::Find(const QString &word, bool exact)
{
    if (word.isEmpty() || !m_pRoot->children)
        return nullptr;
    qsizetype matched = 0;
    const CWordIndexNode *n = walk(m_pRoot.get(), word, matched);
    if (exact && (matched != word.size() || !n->occurrences))
        return nullptr;
    return n;
}

int CWordIndexFile::FindPrefix(const QString &prefix, QVector<WordIndexMatch> &out, int limit)
{
    out.clear();
    qsizetype matched = 0;
    const CWordIndexNode *n = walk(m_pRoot.get(), prefix, matched);
    // The prefix is not in the tree unless every character of it is.
    if (!m_pRoot->children || matched != prefix.size())
        return DictCode::PrefixNotFound;
    QString word = prefix;
    collect(n, word, out, limit);
    return 0;
}

#pragma once
// A character tree of words with their occurrences, saved with QDataStream (version 12,
// big-endian). Each node: u32 occurrence count, then per occurrence qint32 + qint64; u32
// child count, then per child (ascending) the character as u16 and the child node.
// Not used by the lookups (they use the index database); kept for its file format.

#include <map>
#include <memory>

#include <QPair>
#include <QString>
#include <QVector>

struct WordOccurrence
{
    qint32 dictId = 0;
    qint64 filePos = 0;
    bool operator==(const WordOccurrence &o) const { return dictId == o.dictId && filePos == o.filePos; }
};

struct CWordIndexNode
{
    // Absent while the node has no children / no occurrences.
    std::unique_ptr<std::map<char16_t, std::unique_ptr<CWordIndexNode>>> children;
    std::unique_ptr<QVector<WordOccurrence>> occurrences;
};

using WordIndexMatch = QPair<QString, const CWordIndexNode *>;

class CWordIndex
{
public:
    CWordIndex() = default;
    virtual ~CWordIndex() = default;
    Q_DISABLE_COPY_MOVE(CWordIndex)
    virtual int Load(const QString & /*path*/) { return 0; }
    virtual int Save(const QString & /*path*/) { return 0; }
    virtual int Reserved1() { return 0; }
    virtual const CWordIndexNode *Find(const QString & /*word*/, bool /*exact*/) { return nullptr; }
    virtual int FindPrefix(const QString & /*prefix*/, QVector<WordIndexMatch> & /*out*/, int /*limit*/) { return 0; }
    virtual int Reserved2() { return 0; }
};

class CWordIndexFile : public CWordIndex
{
public:
    CWordIndexFile();
    ~CWordIndexFile() override;

    // Replaces the whole tree. 0; -401 the file cannot be opened; -408 damaged (the tree
    // is then empty).
    int Load(const QString &path) override;
    // 0, or -401 when the file cannot be written (an existing file is then unchanged).
    int Save(const QString &path) override;
    // The node of word; with exact, only a fully matched node that ends a stored word.
    const CWordIndexNode *Find(const QString &word, bool exact) override;
    // Words with occurrences that begin with the prefix (all words for an empty one),
    // depth first in character order, at most limit. 0; -404 when the prefix is not in
    // the tree.
    int FindPrefix(const QString &prefix, QVector<WordIndexMatch> &out, int limit) override;

    // Adds one occurrence of a word (an empty word is ignored).
    void Add(const QString &word, qint32 dictId, qint64 filePos);
    void Clear();
    [[nodiscard]] const CWordIndexNode &Root() const { return *m_pRoot; }

private:
    std::unique_ptr<CWordIndexNode> m_pRoot;
};

#pragma once
// The build's word table and its rows not yet written out, shared by the builder that
// fills it and the writer that writes it into the index (see dictindexbuilder.h).

#include <vector>

#include <QHash>
#include <QString>

#include "dictindexbuilder.h"

// The words met so far (UTF-16 text side by side, found through an open-addressing table
// of word ids), their flags, and the positions and briefs not yet written out to the
// temporary tables "zndpos" (rowid: the position's number in build order) and "zndbrief"
// (one row per word: its first non-empty description).
struct CDictIndexBuilder::Spill
{
    enum Flag : quint8 { HasBrief = 1, Chinese = 2, Arabic = 4 };
    struct Brief
    {
        qint64 seq = 0; // the position it came with
        int wordId = 0;
        int dictId = 0;
        QString text;
    };

    int base = 0; // ids are base + 1, base + 2, ... in the order the words came
    std::vector<char16_t> text;
    std::vector<quint32> start;
    std::vector<quint8> flags;
    std::vector<int> briefRank; // of the brief given (HasBrief), lower better
    std::vector<int> briefDict;
    std::vector<quint32> table; // word index + 1, 0 for a free slot
    qint64 rows = 0;            // positions so far
    qint64 written = 0;         // of which in "zndpos"
    std::vector<WordPosition> pos;
    std::vector<Brief> briefs;
    std::vector<int> unitBriefs; // older words that got their brief in the current unit
    bool tablesReady = false;
    bool failed = false;

    [[nodiscard]] int count() const { return int(start.size()); }
    [[nodiscard]] QStringView word(int index) const
    {
        const size_t from = start[size_t(index)];
        const size_t to = size_t(index) + 1 < start.size() ? start[size_t(index) + 1] : text.size();
        return QStringView(text.data() + from, qsizetype(to - from));
    }
    [[nodiscard]] size_t slotOf(QStringView w) const
    {
        const size_t mask = table.size() - 1;
        size_t i = qHash(w, 0) & mask;
        while (table[i] != 0 && word(int(table[i] - 1)) != w)
            i = (i + 1) & mask;
        return i;
    }
    // The index of w, or -1.
    [[nodiscard]] int find(QStringView w) const
    {
        if (table.empty())
            return -1;
        const quint32 at = table[slotOf(w)];
        return at == 0 ? -1 : int(at - 1);
    }
    void rehash(size_t size)
    {
        // The words alone rebuild the table: the old one goes before the new one is made.
        std::vector<quint32>().swap(table);
        table.assign(size, 0);
        for (int i = 0; i < count(); ++i)
            table[slotOf(word(i))] = quint32(i + 1);
    }
    int insert(QStringView w, quint8 flag)
    {
        if (size_t(count() + 1) * 2 > table.size())
            rehash(std::max<size_t>(1024, table.size() * 2));
        const int index = count();
        start.push_back(quint32(text.size()));
        text.insert(text.end(), w.utf16(), w.utf16() + w.size());
        flags.push_back(flag);
        briefRank.push_back(0);
        briefDict.push_back(0);
        table[slotOf(w)] = quint32(index + 1);
        return index;
    }
    // Forgets the words from index on.
    void truncate(int index)
    {
        if (index >= count())
            return;
        text.resize(start[size_t(index)]);
        start.resize(size_t(index));
        flags.resize(size_t(index));
        briefRank.resize(size_t(index));
        briefDict.resize(size_t(index));
        rehash(table.size());
    }
};

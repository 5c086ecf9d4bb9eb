#pragma once
// Fixtures of the dictionary tests: data files written by our own writer, and source
// files of the older layout built byte by byte.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>
#include <QtEndian>

#include "dictdata.h"
#include "scrambler.h"

namespace Fixture {

inline DictItem entry(const QString &word, const QString &desc = QString(), const QString &comment = QString())
{
    DictItem e;
    e.word = word;
    e.desc = desc;
    e.comment = comment;
    return e;
}

inline DictHeader header(quint32 id, quint32 type, const QString &fileName, quint32 bidi = 0)
{
    DictHeader h;
    h.dictId = id;
    h.type = type;
    h.name = QStringLiteral("Dict ") + fileName;
    h.fileName = fileName;
    h.bidirectional = bidi;
    return h;
}

// Writes <dir>/<fileName>.zndd with our writer; offsets of the entries in *offsets.
inline bool writeData(const QString &dir, const DictHeader &h, const QVector<DictItem> &items,
                      QVector<qint64> *offsets = nullptr)
{
    return WriteDataFile(dir + QLatin1Char('/') + h.fileName + QStringLiteral(".zndd"), h, items, offsets) == 0;
}

// Builder of an older-layout source: 292-byte clear header, then entries whose lengths
// and texts are scrambled with the source key (file kind).
class OldSource
{
public:
    OldSource(quint32 id, quint32 type, qint32 count, const QString &name, const QString &fileName,
              quint16 key = 0x1234, quint32 version = 2, quint32 format = 100)
        : m_key(key)
    {
        u32(version);
        u32(format);
        u32(id);
        u32(type);
        u32(quint32(1600000000));
        u16(key);
        u16(0);
        u32(quint32(count));
        u32(0); // bidirectional
        u32(0); // reserved
        name64(name);
        name64(fileName);
        Q_ASSERT(m_bytes.size() == 292);
    }

    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
    }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
    }
    void name64(const QString &s)
    {
        for (int i = 0; i < 64; ++i)
            u16(i < s.size() ? s.at(i).unicode() : 0);
    }
    void length(quint32 n) { u32(quint32(scrambleNumber(qint64(n), m_key, ScrambleKind::File))); }
    // Length n (default: the text's), then n units: the scrambled text, zero-filled.
    void text(const QString &s, int n = -1)
    {
        if (n < 0)
            n = int(s.size());
        length(quint32(n));
        QString scr;
        scrambleText(s, m_key, scr, ScrambleKind::File);
        for (int i = 0; i < n; ++i)
            u16(i < scr.size() ? scr.at(i).unicode() : 0);
    }
    // One entry: headword, split flag, id, then phonetic, kind, desc, comment, synonym,
    // example, extra.
    void entry(const DictItem &e)
    {
        text(e.word);
        m_bytes.append(char(e.splitWords));
        u32(quint32(e.id));
        for (const QString *t : {&e.phonetic, &e.kind, &e.desc, &e.comment, &e.synonym, &e.example, &e.extra}) {
            if (t->isEmpty())
                length(0);
            else
                text(*t);
        }
    }
    bool save(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(m_bytes) == m_bytes.size();
    }

    QByteArray m_bytes;
    quint16 m_key;
};

} // namespace Fixture

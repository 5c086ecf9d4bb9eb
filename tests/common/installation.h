#pragma once
// A small installation made the way the program makes one: data files written with the
// engine's writer, the merged index rebuilt from them, in a temporary data folder.

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include "dictdata.h"
#include "dictindexsql.h"
#include "dictrebuild.h"

struct TestDict
{
    int id = 0;
    int type = DictTypeEnCn;
    QString name;
    QString file;
    QVector<DictItem> entries;
    bool bidirectional = false; // the explanations are indexed as words too
};

inline DictItem TestEntry(const QString &word, const QString &desc, const QString &kind = QString())
{
    DictItem it;
    it.word = word;
    it.desc = desc;
    it.kind = kind;
    return it;
}

class TestInstallation
{
public:
    // Writes the data files and rebuilds the index; true on success.
    bool Build(const QVector<TestDict> &dicts)
    {
        if (!m_dir.isValid())
            return false;
        QVector<DictInfo> list;
        for (const TestDict &d : dicts) {
            DictHeader h;
            h.dictId = quint32(d.id);
            h.type = quint32(d.type);
            h.name = d.name;
            h.fileName = d.file;
            h.bidirectional = d.bidirectional ? 1 : 0;
            if (WriteDataFile(m_dir.filePath(d.file + QStringLiteral(".zndd")), h, d.entries) != 0)
                return false;
            DictInfo info;
            info.id = d.id;
            info.type = d.type;
            info.name = d.name;
            info.file = d.file;
            list.append(info);
        }
        CDictIndexSql index(m_dir.path());
        if (!index.IsOpen())
            return false;
        index.Load();
        return RebuildIndex(index, list, m_dir.path()) == 0;
    }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

#include "peerdicts.h"

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "dictdata.h"
#include "import/importfixtures.h"
#include "lookuppage.h"

namespace {
struct Entry
{
    QByteArray word; // UTF-8
    qint64 offset = 0;
    qint64 size = 0;
};

// StarDict's order of the .idx: ASCII letters compared without case, ties by bytes.
bool stardictLess(const QByteArray &a, const QByteArray &b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar x = uchar(lower(a.at(i))), y = uchar(lower(b.at(i)));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::strcmp(a.constData(), b.constData()) < 0;
}

QString entryText(const DictItem &item)
{
    QStringList lines;
    if (!item.phonetic.isEmpty())
        lines << QStringLiteral("[%1]").arg(item.phonetic);
    for (const QString *part : {&item.kind, &item.desc, &item.comment, &item.example}) {
        const QString text = PlainEntryText(*part).trimmed();
        if (!text.isEmpty())
            lines << text;
    }
    return lines.join(u'\n');
}

} // namespace

using ImportFixtures::b64;
using ImportFixtures::writeFile;

PeerDicts WritePeerDicts(const QString &data, const QString &dir)
{
    PeerDicts out;
    const QString dictd = dir + QStringLiteral("/dictd"), stardict = dir + QStringLiteral("/stardict");
    if (!QDir().mkpath(dictd) || !QDir().mkpath(stardict))
        return {};
    for (const QFileInfo &file : QDir(data).entryInfoList({QStringLiteral("*.zndd")}, QDir::Files, QDir::Name)) {
        DictEntryReader reader;
        if (reader.Open(file.filePath()) != 0)
            continue;
        const QString name = file.completeBaseName();
        QByteArray text;
        QVector<Entry> entries;
        DictItem item;
        qint64 at = 0;
        while (reader.Next(item, at)) {
            const QByteArray word = item.word.simplified().toUtf8();
            if (word.isEmpty())
                continue;
            const QByteArray body = (item.word + u'\n' + entryText(item) + u'\n').toUtf8();
            entries.append({word, text.size(), body.size()});
            text += body;
        }
        if (entries.isEmpty())
            continue;
        // dictd: its own index lines, any order (GoldenDict indexes them itself).
        QByteArray index;
        for (const Entry &e : std::as_const(entries))
            index += e.word + '\t' + b64(e.offset) + '\t' + b64(e.size) + '\n';
        // StarDict: the index sorted as sdcv searches it, each entry plain text ("m").
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return stardictLess(a.word, b.word); });
        QByteArray idx;
        for (const Entry &e : std::as_const(entries)) {
            idx += e.word + '\0';
            char be[8];
            qToBigEndian(quint32(e.offset), be);
            qToBigEndian(quint32(e.size), be + 4);
            idx.append(be, 8);
        }
        const QByteArray ifo = "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + QByteArray::number(entries.size())
                               + "\nidxfilesize=" + QByteArray::number(idx.size()) + "\nbookname=" + name.toUtf8()
                               + "\nsametypesequence=m\n";
        const QString folder = stardict + u'/' + name;
        if (!QDir().mkpath(folder) || !writeFile(dictd + u'/' + name + QStringLiteral(".index"), index)
            || !writeFile(dictd + u'/' + name + QStringLiteral(".dict"), text)
            || !writeFile(folder + u'/' + name + QStringLiteral(".ifo"), ifo)
            || !writeFile(folder + u'/' + name + QStringLiteral(".idx"), idx)
            || !writeFile(folder + u'/' + name + QStringLiteral(".dict"), text))
            return {};
        ++out.dictionaries;
        out.entries += entries.size();
    }
    if (out.dictionaries > 0) {
        out.dictdDir = dictd;
        out.stardictDir = stardict;
    }
    return out;
}

// A dictionary file chosen in the manager (either layout), as Add takes it: the header
// query, the copy or the conversion of an older file into the data folder, the read
// through before listing, and single entries read by offset as the result page does.

#include <QDir>

#include "dictdata.h"
#include "dictimport.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::clearScratch();
    const QString source = Fuzz::writeScratch(QStringLiteral("source.dict"), Fuzz::bytes(data, size));
    const QString dataDir = Fuzz::scratchDir() + QStringLiteral("/data");
    QDir(dataDir).removeRecursively();

    DictHeader header;
    (void)CDictData::ReadHeaderInfo(source, header);
    QVector<DictInfo> list;
    const DictAddResult r = AddDictFile(source, dataDir, list, true);
    if (r.code == DictCode::Ok) {
        const QString path = DictFilePath(dataDir, r.info.file);
        DictEntryReader reader;
        QVector<qint64> offsets;
        if (reader.Open(path) == DictCode::Ok) {
            DictItem item;
            qint64 offset = 0;
            while (reader.Next(item, offset) && offsets.size() < 16)
                offsets.append(offset);
        }
        DictItem item;
        for (qint64 offset : std::as_const(offsets))
            (void)CDictData::ReadEntryAt(path, offset, item);
        (void)CDictData::ReadEntryAt(path, qint64(size) / 2, item);
    }
    // The same bytes taken as a listed data file, at a few offsets.
    DictItem item;
    for (qint64 offset : {qint64(0), qint64(292), qint64(size) / 3, qint64(size) - 44})
        (void)CDictData::ReadEntryAt(source, offset, item);
    return 0;
}

// A data file of the current layout, in memory: the reader the index build uses (which
// reads around damaged entries), and the stream reader of header and entries.

#include <QBuffer>

#include "dictdata.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = Fuzz::bytes(data, size);

    DictEntryReader reader;
    if (reader.OpenBytes(file) == DictCode::Ok) {
        DictItem item;
        qint64 offset = 0;
        while (reader.Next(item, offset)) {
        }
        (void)reader.Skipped();
    }

    QBuffer buf;
    buf.setData(file);
    buf.open(QIODevice::ReadOnly);
    DictHeader h;
    if (CDictData::ReadHeader(h, &buf) == DictCode::Ok) {
        const quint16 key = h.key;
        CDictData::UnscrambleHeader(h);
        if (h.version < 3 || CDictData::SkipPadBlock(&buf) == DictCode::Ok) {
            DictItem item;
            for (int i = 0; i < 64 && CDictData::ReadEntry(item, &buf, key) == DictCode::Ok; ++i) {
                CDictData::UnscrambleEntry(item, key);
                (void)CDictData::EntryToMap(item);
            }
        }
    }
    (void)CDictData::ParseOldHeader(file);
    return 0;
}

// A dictd dictionary: the .index text, then (after the part separator) the .dict text,
// plain or gzip/dictzip, read from a file as the importer reads it.

#include "fuzzsupport.h"
#include "importers/dictdsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> p = Fuzz::parts(data, size, 2);
    const QString dictPath = Fuzz::writeScratch(QStringLiteral("source.dict.dz"), p[1]);
    QByteArray dict;
    QString error;
    // A small limit: the limit is exercised, and an input that inflates hugely stays quick.
    if (readGzipOrPlainFile(dictPath, dict, &error, qint64(4) << 20))
        (void)parseDictd(p[0], dict);
    (void)parseDictd(p[0], p[1]);
    return 0;
}

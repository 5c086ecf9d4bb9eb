// The Quran package: quran.json, quran_zh.json, quran_en.json and, when a fourth part is
// there, quran_transliteration.json, read from a folder as the importer reads them.

#include "fuzzsupport.h"
#include "quranimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::clearScratch();
    const QList<QByteArray> p = Fuzz::parts(data, size, 4);
    Fuzz::writeScratch(QStringLiteral("quran.json"), p[0]);
    Fuzz::writeScratch(QStringLiteral("quran_zh.json"), p[1]);
    Fuzz::writeScratch(QStringLiteral("quran_en.json"), p[2]);
    if (!p[3].isEmpty())
        Fuzz::writeScratch(QStringLiteral("quran_transliteration.json"), p[3]);
    QList<QuranTextRow> rows;
    QList<QuranChapterName> chapters;
    QString error;
    (void)ReadQuranPackage(Fuzz::scratchDir(), rows, error, &chapters);
    return 0;
}

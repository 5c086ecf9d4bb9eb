// A StarDict dictionary: the .ifo, .idx, .dict (plain or dictzip) and .syn files, in that
// order, read as the importer reads them; the entries' HTML goes through the cleaning.

#include "stardictsource.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> p = Fuzz::parts(data, size, 4);
    Fuzz::clearScratch();
    const QString ifo = Fuzz::writeScratch(QStringLiteral("s.ifo"), p[0]);
    Fuzz::writeScratch(QStringLiteral("s.idx"), p[1]);
    Fuzz::writeScratch(QStringLiteral("s.dict.dz"), p[2]);
    if (!p[3].isEmpty())
        Fuzz::writeScratch(QStringLiteral("s.syn"), p[3]);
    (void)ReadStarDict(ifo);
    return 0;
}

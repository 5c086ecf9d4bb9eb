// An ABBYY Lingvo DSL dictionary: its text parsed as it stands, and the same bytes read as
// a ".dsl.dz" file (dictzip, gzip or plain), as the importer reads them.

#include "dslsource.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    (void)ParseDsl(bytes, QStringLiteral("fuzz.dsl"));
    (void)ParseDsl(bytes, QStringLiteral("fuzz.dsl"), true);
    (void)ReadDsl(Fuzz::writeScratch(QStringLiteral("fuzz.dsl.dz"), bytes));
    return 0;
}

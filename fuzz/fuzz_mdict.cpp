// An MDict .mdx file, read as the importer reads it: header, key table (deciphered and
// inflated), key and record blocks (plain, LZO, zlib), links, the records' HTML cleaned.

#include "mdictsource.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)ReadMdx(Fuzz::writeScratch(QStringLiteral("fuzz.mdx"), Fuzz::bytes(data, size)));
    return 0;
}

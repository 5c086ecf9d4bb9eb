// The stop-word file of stopwords-iso (a JSON object of lists by language).

#include "fuzzsupport.h"
#include "importers/stopwordssource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList words;
    int skipped = 0;
    QString error;
    (void)parseStopwords(Fuzz::bytes(data, size), QStringLiteral("ar"), words, &skipped, &error);
    return 0;
}

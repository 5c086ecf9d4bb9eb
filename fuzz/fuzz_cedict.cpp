// CC-CEDICT: the text itself or the JavaScript module that ships it.

#include "fuzzsupport.h"
#include "importers/cedictsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    QString text, error;
    if (cedictTextFromSource(bytes, text, &error))
        (void)parseCedict(text);
    (void)pinyinToToneMarks(QString::fromUtf8(bytes));
    return 0;
}

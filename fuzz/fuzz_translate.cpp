// Replies of the translation services as the client reads them (the body as UTF-8 text).

#include "fuzzsupport.h"
#include "translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(Fuzz::bytes(data, size));
    (void)ParseGoogleReply(reply);
    (void)ParseBingReply(reply);
    (void)ParseYoudaoReply(QStringLiteral("src"), reply);
    QString error;
    (void)ParseLibreReply(reply, &error);
    (void)LibreChineseCode(reply);
    return 0;
}

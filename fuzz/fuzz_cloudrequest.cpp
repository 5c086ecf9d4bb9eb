// What the cloud service reads from any client: a request head, an upload's body, a
// feedback post and a link code. The input is a request head and a body, in two parts.

#include "cloudrules.h"
#include "fuzzsupport.h"
#include "httpfront.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = Fuzz::parts(data, size, 2);
    const QByteArray head = parts.value(0);
    const QByteArray body = parts.value(1);
    const cloud::Limits limits{1 << 20, 1000, 1000};
    (void)cloud::parseRequestHead(head, limits.maxBodyBytes);
    (void)cloud::logSafe(head);
    (void)cloud::parseUpload(cloud::ListKind::Notebook, body, limits);
    // The JSON itself, as a well-formed form would carry it.
    (void)cloud::parseUpload(cloud::ListKind::MyWord, "data=" + body.toBase64(), limits);
    (void)cloud::parseFeedback(body, limits);
    (void)cloud::normalizedLinkCode(QString::fromUtf8(body));
    return 0;
}

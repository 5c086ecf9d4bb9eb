// Replies of the cloud service and the web site: registration, the message tip, the
// synchronisation's time and lists, the feedback answer.

#include "fuzzsupport.h"
#include "syncjobs.h"
#include "syncwire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(Fuzz::bytes(data, size));
    (void)SyncWire::registrationToken(reply);
    (void)SyncWire::isShown(SyncWire::messageTip(reply));
    (void)SyncWire::serverTime(reply);
    QDateTime time;
    (void)CSyncData::ParseServerTime(reply, time);
    if (const auto notebooks = SyncWire::notebookList(reply))
        (void)SyncWire::notebookUploadBody(*notebooks);
    if (const auto words = SyncWire::myWordList(reply))
        (void)SyncWire::myWordUploadBody(*words);
    (void)SyncWire::feedbackAccepted(reply);
    return 0;
}

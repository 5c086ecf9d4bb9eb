#include "net/syncrules.h"

QDateTime earliestListTime()
{
    return QDateTime(QDate(2012, 1, 1), QTime(0, 0), Qt::UTC);
}

SyncDirection decideSyncDirection(const SyncState &state)
{
    if (state.changedLocally)
        return SyncDirection::Upload;
    const bool serviceHoldsList = state.serverTime >= earliestListTime();
    if (!serviceHoldsList)
        return state.localEmpty ? SyncDirection::None : SyncDirection::Upload;
    if (!state.lastSyncedTime.isValid())
        return state.localEmpty ? SyncDirection::Download : SyncDirection::Upload;
    // Whole seconds: the service's times travel as ISO 8601 without fractions.
    const qint64 server = state.serverTime.toSecsSinceEpoch();
    const qint64 last = state.lastSyncedTime.toSecsSinceEpoch();
    if (server > last)
        return SyncDirection::Download;
    if (server == last)
        return SyncDirection::None;
    return SyncDirection::Upload;
}

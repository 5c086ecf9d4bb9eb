#include "net/syncrules.h"

QDateTime earliestListTime()
{
    return QDateTime(QDate(2012, 1, 1), QTime(0, 0), Qt::UTC);
}

SyncDirection decideSyncDirection(const SyncState &state)
{
    const bool serviceHoldsList = state.serverTime >= earliestListTime();
    if (serviceHoldsList && !state.lastSyncedTime.isValid())
        return state.localEmpty ? SyncDirection::Download : SyncDirection::Merge;
    if (state.changedLocally)
        return SyncDirection::Upload;
    if (!serviceHoldsList)
        return state.localEmpty ? SyncDirection::None : SyncDirection::Upload;
    // Whole seconds: the service's times travel as ISO 8601 without fractions.
    const qint64 server = state.serverTime.toSecsSinceEpoch();
    const qint64 last = state.lastSyncedTime.toSecsSinceEpoch();
    if (server > last)
        return SyncDirection::Download;
    if (server == last)
        return SyncDirection::None;
    return SyncDirection::Upload;
}

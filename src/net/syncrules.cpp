#include "syncrules.h"

QDateTime earliestListTime()
{
    return QDateTime(QDate(2012, 1, 1), QTime(0, 0), Qt::UTC);
}

SyncDirection decideSyncDirection(const SyncState &state)
{
    if (state.serverTime < earliestListTime() && state.lastSyncedTime.isValid())
        return SyncDirection::Unlinked;
    if (state.serverTime < earliestListTime())
        return !state.localEmpty || state.changedLocally ? SyncDirection::Upload : SyncDirection::None;
    if (!state.lastSyncedTime.isValid())
        return SyncDirection::Union;
    // Whole seconds: the service's times travel as ISO 8601 without fractions.
    const qint64 server = state.serverTime.toSecsSinceEpoch();
    const qint64 last = state.lastSyncedTime.toSecsSinceEpoch();
    if (server == last)
        return state.changedLocally ? SyncDirection::Upload : SyncDirection::None;
    return server > last ? SyncDirection::Merge : SyncDirection::Union;
}

#pragma once
// Which way a list travels at a synchronisation: a rule of values, no clock of this
// machine in it. The service's times are compared only with the service's times.

#include <QDateTime>

enum class SyncDirection { None, Upload, Download };

struct SyncState
{
    QDateTime serverTime;     // what the service answers now for the list ("serverTime")
    QDateTime lastSyncedTime; // the service's time of our last successful synchronisation; invalid: never
    bool changedLocally = false; // the list changed here since that synchronisation
    bool localEmpty = true;      // the list holds no row here
};

// The earliest time a program can hold for a list (the default stamp, 2012-01-01 UTC):
// a service time before it means the service holds no list for the device.
QDateTime earliestListTime();

// The rule, first match wins:
//   a local change                          -> Upload (an emptied list too, so the service forgets it)
//   the service holds no list               -> Upload when rows are here, else None
//   never synchronised here                 -> Upload when rows are here (they never reached
//                                              the service), else Download
//   service newer than our last sync        -> Download
//   service at our last sync                -> None
//   service older than our last sync        -> Upload (the service lost what we sent)
// Example: {serverTime 10:00, lastSynced 09:00, changedLocally true} -> Upload, whatever the
// local clock said when the change was made.
SyncDirection decideSyncDirection(const SyncState &state);

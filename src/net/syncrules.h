#pragma once
// What a synchronisation of a list does: a rule of values, no clock of this machine in
// it. The service's times are compared only with the service's times.

#include <QDateTime>

// Upload: this list goes up as it is (named after the service time it is based on).
// Merge: the service's list comes down and is merged three ways with the base (the list
//   as both sides held it at the last synchronisation) and the list here; the result is
//   kept here and goes up when the service lacks part of it.
// Union: the same merge with an empty base, when there is no base both sides share.
// Unlinked: nothing is sent; the service no longer holds the lists this computer shared
//   (it was unlinked from them), and the user is told.
enum class SyncDirection { None, Upload, Merge, Union, Unlinked };

struct SyncState
{
    QDateTime serverTime;     // what the service answers now for the list ("serverTime")
    QDateTime lastSyncedTime; // the service's time of our last successful synchronisation; invalid: never
    bool changedLocally = false; // the list here differs from the base
    bool localEmpty = true;      // the list holds no row here
};

// The earliest time a program can hold for a list (the default stamp, 2012-01-01 UTC):
// a service time before it means the service holds no list for the device.
QDateTime earliestListTime();

// The rule, first match wins:
//   the service holds no list, though we synchronised with it and it knew this device
//                                          -> Unlinked (the device left the shared lists: what
//                                             is here stays here, nothing goes up)
//   the service holds no list              -> Upload when rows are here or the list changed
//                                             (an emptied list too), else None
//   never synchronised with this service   -> Union (neither list replaces the other)
//   service at our last sync               -> Upload when changed here, else None
//   service newer than our last sync       -> Merge (a plain download when nothing changed here)
//   service older than our last sync       -> Union (the service lost what we sent: what it
//                                             lacks was not deleted by anybody)
// Example: {serverTime 10:00, lastSynced 09:00, changedLocally true} -> Merge: the change
// here and the one on the service are both kept.
SyncDirection decideSyncDirection(const SyncState &state);

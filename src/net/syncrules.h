#pragma once
// Which way a list travels at a synchronisation: a rule of values, no clock of this
// machine in it. The service's times are compared only with the service's times.

#include <QDateTime>
#include <QSet>
#include <QVector>

// Merge: the first synchronisation of an installation that holds rows of its own, against
// a service that holds a list it has never seen (another installation's): neither list
// replaces the other; both end up with the union.
enum class SyncDirection { None, Upload, Download, Merge };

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
//   never synchronised here, and the service
//   holds a list                            -> Merge when rows are here (they never reached the
//                                              service, and its list never reached here),
//                                              else Download (a change here never saw it)
//   a local change                          -> Upload (an emptied list too, so the service forgets it)
//   the service holds no list               -> Upload when rows are here, else None
//   service newer than our last sync        -> Download
//   service at our last sync                -> None
//   service older than our last sync        -> Upload (the service lost what we sent)
// Example: {serverTime 10:00, lastSynced 09:00, changedLocally true} -> Upload, whatever the
// local clock said when the change was made.
SyncDirection decideSyncDirection(const SyncState &state);

// The union for a Merge: the service's rows in their order, then the rows only here in
// theirs; `key(row)` tells when two rows are the same entry.
// Example: service {a, b}, here {c, a} -> {a, b, c}.
template<typename Row, typename KeyOf>
QVector<Row> mergeSyncLists(const QVector<Row> &service, const QVector<Row> &here, KeyOf key)
{
    QVector<Row> merged = service;
    QSet<decltype(key(service.value(0)))> seen;
    for (const Row &r : service)
        seen.insert(key(r));
    for (const Row &r : here) {
        if (!seen.contains(key(r))) {
            seen.insert(key(r));
            merged.append(r);
        }
    }
    return merged;
}

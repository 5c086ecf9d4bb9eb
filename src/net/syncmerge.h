#pragma once
// The three-way merge of a synchronised list: the list as it stood at the last successful
// synchronisation (the base), the list here and the list on the service. A pure rule of
// values; rows are matched by a key and compared whole.
//
// For each key, first match wins:
//   not in the base, on one side or both      -> kept (here's version where both added it)
//   in the base, gone on both sides            -> gone
//   in the base, gone on one side              -> gone, whatever the other side did with it
//                                                 (a deleted row never comes back)
//   in the base, unchanged here                -> the service's version
//   in the base, unchanged on the service      -> here's version
//   changed on both sides                      -> here's version
// Order: the service's rows in its order, then the rows only here in theirs.
// Example: base {a, b}, here {a, b', c}, service {b, d} -> {b', d, c}
// (a deleted on the service, b changed here, c added here, d added on the service).
// With an empty base (a first synchronisation) it is the union of both lists.

#include <QHash>
#include <QSet>
#include <QVector>

template<typename Row, typename KeyOf, typename Same>
QVector<Row> mergeThreeWay(const QVector<Row> &base, const QVector<Row> &here, const QVector<Row> &service,
                           KeyOf key, Same same)
{
    using Key = decltype(key(Row()));
    QHash<Key, qsizetype> inBase, inHere;
    for (qsizetype i = 0; i < base.size(); ++i)
        inBase.insert(key(base.at(i)), i);
    for (qsizetype i = 0; i < here.size(); ++i)
        inHere.insert(key(here.at(i)), i);

    QVector<Row> merged;
    QSet<Key> done;
    for (const Row &s : service) {
        const Key k = key(s);
        if (done.contains(k))
            continue;
        done.insert(k);
        const auto b = inBase.constFind(k);
        const auto h = inHere.constFind(k);
        if (b == inBase.cend()) {
            merged.append(h == inHere.cend() ? s : here.at(h.value()));
            continue;
        }
        if (h == inHere.cend())
            continue; // deleted here
        const Row &baseRow = base.at(b.value());
        const Row &hereRow = here.at(h.value());
        merged.append(same(hereRow, baseRow) ? s : hereRow);
    }
    for (const Row &h : here) {
        const Key k = key(h);
        if (done.contains(k))
            continue;
        done.insert(k);
        // Not on the service: added here, or deleted on the service.
        if (!inBase.contains(k))
            merged.append(h);
    }
    return merged;
}

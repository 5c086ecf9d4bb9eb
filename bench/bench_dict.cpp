// Dictionary engine figures on a synthetic installation of 500,000 distinct words in
// four dictionaries: prefix lookup and entry reads against raw SQLite on the same file,
// the rebuild against a raw bulk insert of the same rows, and the rebuild's peak memory.
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include "bench.h"
#include "dictarray.h"
#include "dictindexsql.h"
#include "dictrebuild.h"
#include "indexterms.h"
#include "scrambler.h"

namespace {

constexpr int kWords = 500000;
constexpr int kDicts = 4;
constexpr int kShared = 1000; // words present in every dictionary

// A bijection of 0..kWords-1 spread over five-letter words.
QString wordOf(int i)
{
    qint64 p = (qint64(i) * 7919) % 500009;
    QString w(5, QChar(u'a'));
    for (int k = 4; k >= 0; --k) {
        w[k] = QChar(char16_t(u'a' + p % 26));
        p /= 26;
    }
    return w;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct RawDb
{
    sqlite3 *db = nullptr;
    explicit RawDb(const QString &path) { sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); }
    ~RawDb() { sqlite3_close(db); }
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

void benchDict(const BenchContext &ctx)
{
    const QString data = ctx.workDir + QStringLiteral("/data");
    QDir().mkpath(data);

    // --- the synthetic installation ---
    QVector<DictInfo> list;
    for (int d = 0; d < kDicts; ++d) {
        QVector<DictItem> items;
        for (int i = 0; i < kWords; ++i) {
            if (i >= kShared && i % kDicts != d)
                continue;
            DictItem e;
            e.word = wordOf(i);
            e.desc = QStringLiteral("meaning of ") + e.word + QStringLiteral(" <b>n.</b>");
            e.splitWords = 0;
            items.append(e);
        }
        DictHeader h;
        h.dictId = quint32(1000 + d);
        h.type = DictTypeEnglish;
        h.fileName = QStringLiteral("bench%1").arg(d);
        h.name = QStringLiteral("Bench %1").arg(d);
        if (WriteDataFile(data + QLatin1Char('/') + h.fileName + QStringLiteral(".zndd"), h, items) != 0) {
            report(QStringLiteral("dict setup failed"), 1, QStringLiteral("error"));
            return;
        }
        list.append(DictInfo{int(h.dictId), int(h.type), h.name, h.fileName, 0});
    }
    const double rssBefore = peakRssMiB();

    // --- rebuild ---
    int rows = 0;
    double rebuildMs = 0;
    double readMs = 0; // reading and indexing the files, before the tables are written
    {
        CDictIndexSql mgr(data);
        mgr.Load();
        QElapsedTimer t;
        t.start();
        if (RebuildIndex(mgr, list, data, [&](const RebuildProgress &p) {
                if (p.stage == RebuildProgress::Writing)
                    readMs = msSince(t);
            }) != 0) {
            report(QStringLiteral("dict rebuild failed"), 1, QStringLiteral("error"));
            return;
        }
        rebuildMs = msSince(t);
        rows = mgr.BuildWordCount() + mgr.BuildPositionCount();
    }
    const double rssAfter = peakRssMiB();

    // The same rows inserted raw into an empty copy of the schema, in one transaction.
    double rawInsertMs = 0;
    {
        const QString rawPath = ctx.workDir + QStringLiteral("/raw.db");
        QVector<QByteArray> ct, js, wz;
        QVector<qint64> bj, dcsy, cd;
        {
            RawDb src(data + QStringLiteral("/znddict.znd"));
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(src.db, "select bj,ct,js from dcsy0", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                bj.append(sqlite3_column_int64(st, 0));
                ct.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
                js.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
            }
            sqlite3_finalize(st);
            // In the rebuild's own order: ascending plain word.
            const quint16 k = list.first().id & 0xffff;
            QVector<QPair<QString, qsizetype>> order;
            for (qsizetype i = 0; i < ct.size(); ++i) {
                QString w;
                unscrambleText(QString::fromLatin1(ct[i]), k, w, ScrambleKind::Index);
                order.append({w, i});
            }
            std::sort(order.begin(), order.end());
            QVector<QByteArray> ct2, js2;
            QVector<qint64> bj2;
            for (const auto &o : std::as_const(order)) {
                ct2.append(ct[o.second]);
                js2.append(js[o.second]);
                bj2.append(bj[o.second]);
            }
            ct.swap(ct2);
            js.swap(js2);
            bj.swap(bj2);
            sqlite3_prepare_v2(src.db, "select dcsy,cd,wz from dcwz order by rowid", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                dcsy.append(sqlite3_column_int64(st, 0));
                cd.append(sqlite3_column_int64(st, 1));
                wz.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
            }
            sqlite3_finalize(st);
        }
        RawDb raw(rawPath);
        raw.exec("CREATE TABLE dcwz (dcsy INTEGER, cd INTEGER, wz TEXT)");
        raw.exec("CREATE INDEX dcwz_dcsy_index ON dcwz (dcsy)");
        QElapsedTimer t;
        t.start();
        raw.exec("BEGIN");
        raw.exec("CREATE TABLE 'dcsy0' ('bj' INTEGER PRIMARY KEY  NOT NULL  UNIQUE , 'ct' VARCHAR NOT NULL, 'js' VARCHAR )");
        raw.exec("CREATE INDEX 'dcsy0_index' ON 'dcsy0' ('ct' ASC)");
        sqlite3_stmt *a = nullptr, *b = nullptr;
        sqlite3_prepare_v2(raw.db, "insert into dcsy0(bj,ct,js) values(?,?,?)", -1, &a, nullptr);
        for (qsizetype i = 0; i < bj.size(); ++i) {
            sqlite3_bind_int64(a, 1, bj[i]);
            sqlite3_bind_text(a, 2, ct[i].constData(), int(ct[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(a, 3, js[i].constData(), int(js[i].size()), SQLITE_STATIC);
            sqlite3_step(a);
            sqlite3_reset(a);
        }
        sqlite3_prepare_v2(raw.db, "insert into dcwz(dcsy,cd,wz) values(?,?,?)", -1, &b, nullptr);
        for (qsizetype i = 0; i < dcsy.size(); ++i) {
            sqlite3_bind_int64(b, 1, dcsy[i]);
            sqlite3_bind_int64(b, 2, cd[i]);
            sqlite3_bind_text(b, 3, wz[i].constData(), int(wz[i].size()), SQLITE_STATIC);
            sqlite3_step(b);
            sqlite3_reset(b);
        }
        sqlite3_finalize(a);
        sqlite3_finalize(b);
        raw.exec("COMMIT");
        rawInsertMs = msSince(t);
    }
    const double rebuildRate = rows / (rebuildMs / 1000.0);
    const double rawRate = rows / (rawInsertMs / 1000.0);
    report(QStringLiteral("dict words"), kWords, QStringLiteral("words"));
    report(QStringLiteral("dict rebuild rows"), rows, QStringLiteral("rows"));
    report(QStringLiteral("dict rebuild time"), rebuildMs / 1000.0, QStringLiteral("s"));
    report(QStringLiteral("dict rebuild rate"), rebuildRate, QStringLiteral("rows/s"));
    report(QStringLiteral("dict raw bulk insert rate"), rawRate, QStringLiteral("rows/s"));
    report(QStringLiteral("dict rebuild/raw insert ratio"), rebuildRate / rawRate, QStringLiteral("x"));
    report(QStringLiteral("dict rebuild reading and indexing"), readMs / 1000.0, QStringLiteral("s"));
    report(QStringLiteral("dict rebuild WriteIndex rate"), rows / ((rebuildMs - readMs) / 1000.0), QStringLiteral("rows/s"));
    report(QStringLiteral("dict peak memory before rebuild"), rssBefore, QStringLiteral("MiB"));
    report(QStringLiteral("dict peak memory after rebuild"), rssAfter, QStringLiteral("MiB"));
    report(QStringLiteral("dict rebuild peak memory growth"), rssAfter - rssBefore, QStringLiteral("MiB"));

    // --- prefix lookup: 300 rows, against the same range scan in raw SQLite ---
    DictArray da;
    da.Open(data);
    QRandomGenerator rng(7);
    QStringList prefixes;
    for (int i = 0; i < 300; ++i)
        prefixes.append(wordOf(int(rng.bounded(kWords))).left(2));
    QList<double> ours, raw;
    QVector<WordIndexItem> out;
    {
        RawDb db(data + QStringLiteral("/znddict.znd"));
        // Two rounds, alternating ours and raw per prefix; only the second round counts.
        for (int round = 0; round < 2; ++round) {
            for (qsizetype n = 0; n < prefixes.size(); ++n) {
                const QString &p = prefixes.at(n);
                QElapsedTimer t;
                const auto runOurs = [&]() {
                    t.start();
                    da.LookupPrefix(p, out);
                    return msSince(t);
                };
                // The same range scan on the dictionary-order key that the lookup reads.
                const auto runRaw = [&]() {
                    const QByteArray key = IndexSortKey(p).toUtf8();
                    t.start();
                    sqlite3_stmt *st = nullptr;
                    sqlite3_prepare_v2(db.db, "select bj,ct,js from dcsy0 where sk>=? order by sk limit 300", -1, &st,
                                       nullptr);
                    sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_STATIC);
                    qint64 sum = 0;
                    while (sqlite3_step(st) == SQLITE_ROW) {
                        sum += sqlite3_column_int64(st, 0);
                        sum += qint64(qstrlen(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
                        sum += qint64(qstrlen(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
                    }
                    sqlite3_finalize(st);
                    Q_UNUSED(sum);
                    return msSince(t);
                };
                // Which of the two reads the rows first alternates, so neither gains from
                // the other having just brought the same pages into memory.
                double a, b;
                if (n % 2) {
                    a = runOurs();
                    b = runRaw();
                } else {
                    b = runRaw();
                    a = runOurs();
                }
                if (round == 1) {
                    ours.append(a);
                    raw.append(b);
                }
            }
        }
    }
    const double ourMed = median(ours), rawMed = median(raw);
    report(QStringLiteral("LookupPrefix 300 rows"), ourMed, QStringLiteral("ms"));
    report(QStringLiteral("raw SQLite range scan 300 rows"), rawMed, QStringLiteral("ms"));
    report(QStringLiteral("LookupPrefix/raw ratio"), ourMed / rawMed, QStringLiteral("x"));

    // --- entries of a chosen word (WordPositions + ReadEntryAt) ---
    QList<double> perEntry;
    int entries = 0;
    for (int i = 0; i < 400; ++i) {
        // Half shared words (four entries), half single ones.
        const int w = i % 2 ? int(rng.bounded(kShared)) : kShared + int(rng.bounded(kWords - kShared));
        const int id = da.LookupExact(wordOf(w));
        QVector<DictResult> res;
        QElapsedTimer t;
        t.start();
        da.LookupEntries(id, res);
        const double ms = msSince(t);
        if (!res.isEmpty())
            perEntry.append(ms / double(res.size()));
        entries += int(res.size());
    }
    report(QStringLiteral("LookupEntries per entry"), median(perEntry), QStringLiteral("ms"));
    report(QStringLiteral("LookupEntries per entry p95"), percentile(perEntry, 0.95), QStringLiteral("ms"));
    report(QStringLiteral("LookupEntries entries read"), entries, QStringLiteral("entries"));
}

ZndBenchRegistrar reg{"dict", benchDict};

} // namespace

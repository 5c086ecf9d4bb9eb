// The whole index rebuild on a large synthetic installation:
//   zndbench rebuild [--words N] [--job]
// writes four English dictionaries of N distinct words in all (5,000,000 unless told)
// and rebuilds their index in a process of its own, printing its wall time and peak
// resident memory (rebuild.words_ms, rebuild.peak_mb). The process is `zndtool reindex`,
// or with --job the dictionary manager's background job (CDictRebuildJob) run by this
// program in a child, beside an open default connection as the window has; it also
// prints the slowest lookup on that connection while the job ran (rebuild.lookup_max_ms).
// Only when named.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "bench.h"
#include "dictdata.h"
#include "dictindexsql.h"
#include "dictrebuildjob.h"

namespace {
constexpr int kDicts = 4;
constexpr qint64 kSpace = 11881376; // 26^5: five-letter words

// A bijection of 0..kSpace-1 onto five-letter words, spread over the alphabet.
QString wordOf(qint64 i)
{
    qint64 p = (i * 7919) % kSpace;
    QString w(5, QChar(u'a'));
    for (int k = 4; k >= 0; --k) {
        w[k] = QChar(char16_t(u'a' + p % 26));
        p /= 26;
    }
    return w;
}

// The child of --job: the job rebuilds DATA's enabled dictionaries while the default
// connection looks a word up every 50 ms. Exits 0 when the job wrote the index.
[[noreturn]] void runJob(const QString &data)
{
    CDictIndexSql window(data);
    window.Load();
    CDictRebuildJob job;
    QEventLoop loop;
    int code = 1;
    QObject::connect(&job, &CDictRebuildJob::finished, &loop, [&](int c) {
        code = c;
        loop.quit();
    });
    double slowest = 0;
    QTimer lookups;
    QObject::connect(&lookups, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        window.LookupExact(QStringLiteral("abcde"));
        slowest = std::max(slowest, double(t.nsecsElapsed()) / 1e6);
    });
    lookups.start(50);
    if (!job.Start(window.DictList(), data))
        std::exit(1);
    loop.exec();
    std::printf("rebuild.lookup_max_ms: %.4g ms\n", slowest);
    std::fflush(stdout);
    std::exit(code == 0 ? 0 : 1);
}

void benchRebuild(const BenchContext &ctx)
{
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--job-child")); at >= 0 && at + 1 < args.size())
        runJob(args.at(at + 1));
    if (!args.contains(QStringLiteral("rebuild")))
        return; // minutes long: only when named
    const bool viaJob = args.contains(QStringLiteral("--job"));
    qint64 words = 5000000;
    if (const qsizetype at = args.indexOf(QStringLiteral("--words")); at >= 0 && at + 1 < args.size())
        words = qBound<qint64>(1, args.at(at + 1).toLongLong(), kSpace);
    const QString data = ctx.workDir + QStringLiteral("/data");
    QDir().mkpath(data);
    QVector<DictInfo> list;
    for (int d = 0; d < kDicts; ++d) {
        QVector<DictItem> items;
        items.reserve(int(words / kDicts + 1));
        for (qint64 i = d; i < words; i += kDicts) {
            DictItem e;
            e.word = wordOf(i);
            e.desc = QStringLiteral("meaning of ") + e.word + QStringLiteral(" <b>n.</b>");
            e.splitWords = 0;
            items.append(std::move(e));
        }
        DictHeader h;
        h.dictId = quint32(2000 + d);
        h.type = DictTypeEnglish;
        h.fileName = QStringLiteral("large%1").arg(d);
        h.name = QStringLiteral("Large %1").arg(d);
        if (WriteDataFile(data + QLatin1Char('/') + h.fileName + QStringLiteral(".zndd"), h, items) != 0) {
            report(QStringLiteral("rebuild setup failed"), 1, QStringLiteral("error"));
            return;
        }
        list.append(DictInfo{int(h.dictId), int(h.type), h.name, h.fileName, 0});
    }
    {
        CDictIndexSql idx(data);
        idx.Load();
        idx.SetDictList(list);
        if (idx.WriteDictList() != 0) {
            report(QStringLiteral("rebuild setup failed"), 1, QStringLiteral("error"));
            return;
        }
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    if (viaJob)
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("rebuild"), QStringLiteral("--job-child"), data});
    else
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zndtool"), {QStringLiteral("reindex"), data});
    // The peak is read from the running process: the rusage of a child also counts the
    // pages of this process it was forked from, before it ran its program.
    const QString status = QStringLiteral("/proc/%1/status").arg(p.processId());
    qint64 peakKb = 0;
    while (!p.waitForFinished(100) && p.state() == QProcess::Running) {
        QFile f(status);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peakKb = std::max(peakKb, line.mid(6).trimmed().split(' ').first().toLongLong());
        }
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        report(QStringLiteral("rebuild failed"), 1, QStringLiteral("error"));
        return;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%s", p.readAllStandardOutput().constData());
    report(QStringLiteral("rebuild.words"), double(words), QStringLiteral("words"));
    report(QStringLiteral("rebuild.words_ms"), ms, QStringLiteral("ms"));
    report(QStringLiteral("rebuild.peak_mb"), double(peakKb) / 1024.0, QStringLiteral("MiB"));
}

ZndBenchRegistrar reg{"rebuild", benchRebuild};
} // namespace

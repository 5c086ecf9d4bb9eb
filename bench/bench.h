#pragma once
// Benchmark registry of zndbench. An area's file registers its benchmarks:
//   static void benchPrefix(const BenchContext &ctx);
//   static ZndBenchRegistrar reg{"lookup", benchPrefix};
// `zndbench` runs every benchmark; `zndbench NAME...` only the named ones.
// Each figure is one line: report("LookupPrefix", 0.42, "ms").

#include <QString>
#include <QList>
#include <QStringList>

struct BenchContext
{
    QString workDir; // a temporary folder for this run, removed afterwards
};

struct ZndBenchRegistrar
{
    ZndBenchRegistrar(const char *name, void (*run)(const BenchContext &ctx));
};

void report(const QString &name, double value, const QString &unit);
// Median and a given percentile of samples (the vector is sorted in place).
double median(QList<double> &samples);
double percentile(QList<double> &samples, double p);
// Peak resident memory of the process so far, in MiB.
double peakRssMiB();
// A private copy of an installation in `to`: its database copied (a run writes missed
// words and history into it), the data files and the home page linked.
bool copyInstallation(const QString &from, const QString &to);
// The process `root` and every process started from it, and the CPU time (user and
// system) such processes have used so far, in seconds.
QList<int> processTree(int root);
double cpuSeconds(const QList<int> &pids);

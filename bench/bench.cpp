#include "bench.h"

#include <QApplication>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "webpage.h"
#include "appscheme.h"

namespace {
struct Entry
{
    QString name;
    void (*run)(const BenchContext &);
};
QList<Entry> &registry()
{
    static QList<Entry> entries;
    return entries;
}
} // namespace

ZndBenchRegistrar::ZndBenchRegistrar(const char *name, void (*run)(const BenchContext &))
{
    registry().append({QString::fromUtf8(name), run});
}

void report(const QString &name, double value, const QString &unit)
{
    std::printf("%s: %.4g %s\n", name.toUtf8().constData(), value, unit.toUtf8().constData());
    std::fflush(stdout);
}

double percentile(QList<double> &samples, double p)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const qsizetype i = qBound<qsizetype>(0, qsizetype(p * double(samples.size() - 1) + 0.5), samples.size() - 1);
    return samples.at(i);
}

double median(QList<double> &samples)
{
    return percentile(samples, 0.5);
}

double peakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

bool copyInstallation(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // The database is copied (the run records missed words and history in it); the rest
    // (data files, the home page and what it shows), only read, is linked.
    if (!QFile::copy(from + QStringLiteral("/znddict.znd"), to + QStringLiteral("/znddict.znd")))
        return false;
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (f.fileName() == QLatin1String("znddict.znd") || f.fileName().startsWith(QLatin1String("znddict.znd-")))
            continue;
        if (!QFile::link(f.absoluteFilePath(), to + QLatin1Char('/') + f.fileName()))
            return false;
    }
    return true;
}


// The process `root` and every process started from it (the web engine's), as /proc shows them.
QList<int> processTree(int root)
{
    QHash<int, QList<int>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields.at(1).toInt()].append(pid);
    }
    QList<int> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree.at(i));
    return tree;
}

// CPU time (user and system) the processes have used so far, in seconds.
double cpuSeconds(const QList<int> &pids)
{
    qint64 ticks = 0;
    for (int pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            ticks += fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}


int main(int argc, char *argv[])
{
    // Widgets and web pages run headless; Chromium refuses its sandbox as root.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    PrepareWebEngine(); // as the program does
    registerAppScheme();
    QApplication app(argc, argv);
    ConfigureWebEngine(); // as the program does, before the web engine starts
    installAppSchemeHandler();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList wanted = app.arguments().mid(1);
    for (const Entry &e : registry()) {
        if (!wanted.isEmpty() && !wanted.contains(e.name))
            continue;
        QTemporaryDir dir;
        e.run(BenchContext{dir.path()});
    }
    return 0;
}

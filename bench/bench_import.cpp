// Adding and removing a small dictionary on a real installation, as a user does it:
//   zndbench import --data DATA
// runs `zndtool import-dictd` of a generated 1,000-word dictd dictionary into a private
// copy of DATA, then `zndtool remove`, several times, and prints the medians
// (import.dictd1000_ms, remove.dictd1000_ms). Only the database is copied; the data files
// are linked, since nothing writes into a listed data file. Without --data it prints nothing.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>

#include "bench.h"

namespace {
constexpr int kRounds = 5;

QByteArray dictdNumber(qint64 n)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray s;
    do {
        s.prepend(digits[n % 64]);
        n /= 64;
    } while (n > 0);
    return s;
}

// 1,000 made-up English headwords, each with a line of ordinary English words.
bool writeSource(const QString &dir)
{
    static const char *const syllables[] = {"ka", "lo", "mi", "ren", "tas", "vo", "quel", "dor", "phi", "gan", "sur", "bel"};
    static const char *const common[] = {"the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "with",
                                         "book", "water", "house", "small", "river", "light"};
    QByteArray index, dict;
    quint32 seed = 7;
    const auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 1000; ++i) {
        QByteArray word;
        for (int s = 0; s < 3; ++s)
            word += syllables[next(12)];
        word += QByteArray::number(i);
        QByteArray body = word + "\n ";
        for (int w = 0; w < 12; ++w)
            body += QByteArray(" ") + common[next(18)];
        body += "\n";
        index += word + '\t' + dictdNumber(dict.size()) + '\t' + dictdNumber(body.size()) + '\n';
        dict += body;
    }
    QFile fi(dir + QStringLiteral("/bench1000.index")), fd(dir + QStringLiteral("/bench1000.dict"));
    return fi.open(QIODevice::WriteOnly) && fi.write(index) == index.size() && fd.open(QIODevice::WriteOnly)
           && fd.write(dict) == dict.size();
}

// Runs zndtool; its wall time in ms, or -1 when it fails. output gets its stdout and stderr.
double timed(const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zndtool"), args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", p.readAll().constData());
        return -1;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return ms;
}

void benchImport(const BenchContext &ctx)
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--data"));
    if (at < 0 || at + 1 >= args.size())
        return; // a real installation only
    const QString from = args.at(at + 1);
    const QString data = ctx.workDir + QStringLiteral("/data");
    if (!QFile::exists(from + QStringLiteral("/znddict.znd")) || !copyInstallation(from, data)
        || !writeSource(ctx.workDir)) {
        report(QStringLiteral("import setup failed"), 1, QStringLiteral("error"));
        return;
    }
    const QStringList import{QStringLiteral("import-dictd"), data, ctx.workDir + QStringLiteral("/bench1000.index"),
                             ctx.workDir + QStringLiteral("/bench1000.dict"), QStringLiteral("--type"),
                             QStringLiteral("8"), QStringLiteral("--name"), QStringLiteral("Bench 1000"),
                             QStringLiteral("--file"), QStringLiteral("bench1000")};
    const QStringList remove{QStringLiteral("remove"), data, QStringLiteral("Bench 1000")};
    // The first round is not counted: an index written by an older build is rebuilt there.
    QString said;
    if (timed(import, &said) < 0 || timed(remove) < 0) {
        report(QStringLiteral("import failed"), 1, QStringLiteral("error"));
        return;
    }
    if (said.contains(QLatin1String("index rebuilt")))
        std::printf("(the index of %s was written by an older build: rebuilt in the first round)\n",
                    qPrintable(from));
    QList<double> imports, removals;
    for (int i = 0; i < kRounds; ++i) {
        const double in = timed(import, &said);
        const double out = timed(remove);
        if (in < 0 || out < 0 || said.contains(QLatin1String("index rebuilt"))) {
            report(QStringLiteral("import failed"), 1, QStringLiteral("error"));
            return;
        }
        imports << in;
        removals << out;
    }
    report(QStringLiteral("import.dictd1000_ms"), median(imports), QStringLiteral("ms"));
    report(QStringLiteral("remove.dictd1000_ms"), median(removals), QStringLiteral("ms"));
}

ZndBenchRegistrar reg{"import", benchImport};
} // namespace

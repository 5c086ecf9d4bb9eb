// Importing the dictionaries of other programs into a real installation:
//   zndbench import --data DATA
// writes the same made-up 100,000-entry dictionary as dictd, StarDict (.dict.dz), DSL
// (.dsl.dz, UTF-16) and MDict (.mdx, zlib), imports each with zndtool into a private copy of
// DATA (then removes it again), and prints the medians of the wall times, each format's
// ratio to dictd (goal: at most 2), and the memory the import adds: the importing process's
// peak (VmHWM) less its memory at rest just before the import began (VmRSS, as zndtool
// says them with ZNDTOOL_MEMORY=1), against the size of the file read
// (import.<format>_100k_added_mib, ..._added_per_file; goal: at most 2), what an import of
// 10 entries adds (import.<format>_10_added_mib: the update of the index, the code it runs),
// and what the 100,000 entries add beyond it per byte of the file (..._growth_per_file).
// Without --data it prints nothing.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench.h"
#include "dict/foreignfixtures.h"
#include "dict/mdictfixture.h"
#include "import/importfixtures.h"

namespace {
constexpr int kEntries = 100000;
constexpr int kTinyEntries = 10; // what any import adds
constexpr int kRounds = 3;

struct Entry
{
    QByteArray word, meaning;
};

QVector<Entry> makeEntries(int count)
{
    static const char *const syllables[] = {"ka", "lo", "mi", "ren", "tas", "vo", "quel", "dor", "phi", "gan", "sur", "bel"};
    static const char *const common[] = {"the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "with",
                                         "book", "water", "house", "small", "river", "light"};
    QVector<Entry> out;
    quint32 seed = 11;
    const auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < count; ++i) {
        Entry e;
        for (int s = 0; s < 3; ++s)
            e.word += syllables[next(12)];
        e.word += QByteArray::number(i);
        for (int w = 0; w < 12; ++w)
            e.meaning += (w ? " " : "") + QByteArray(common[next(18)]);
        out.append(e);
    }
    return out;
}

struct Source
{
    QString format;     // figure name
    QStringList import; // zndtool arguments after DATA... filled below
    qint64 bytes = 0;   // size of the files read
};

// The four sources; false when one cannot be written.
bool writeSources(const QString &dir, int count, QVector<Source> &out)
{
    const QVector<Entry> entries = makeEntries(count);
    QByteArray index, dict;
    QVector<ForeignFixtures::StarDictEntry> sd;
    QString dsl = QStringLiteral("#NAME \"Bench DSL\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"English\"\n\n");
    QVector<QPair<QString, QString>> mdx;
    for (const Entry &e : entries) {
        const QByteArray body = e.word + "\n  " + e.meaning + "\n";
        index += e.word + '\t' + ImportFixtures::b64(dict.size()) + '\t' + ImportFixtures::b64(body.size()) + '\n';
        dict += body;
        sd.append({e.word, e.meaning});
        dsl += QString::fromLatin1(e.word) + QStringLiteral("\n\t[trn]") + QString::fromLatin1(e.meaning)
            + QStringLiteral("[/trn]\n");
        mdx.append({QString::fromLatin1(e.word), QString::fromLatin1(e.meaning)});
    }
    using namespace ForeignFixtures;
    const QString stem = QStringLiteral("bench%1").arg(count);
    const QString b = dir + QLatin1Char('/') + stem;
    if (!write(b + QStringLiteral(".index"), index) || !write(b + QStringLiteral(".dict.dz"), dictzip(dict, 60000)))
        return false;
    const StarDictFiles f = writeStarDict(dir, stem, sd, "m", true);
    if (!write(b + QStringLiteral(".dsl.dz"), dictzip(dslBytes(dsl, DslEncoding::Utf16LE), 60000)))
        return false;
    MdictFixture::Options o;
    o.keysPerBlock = 1000;
    o.recordBlockSize = 64 * 1024;
    if (!write(b + QStringLiteral(".mdx"), MdictFixture::mdx(mdx, o)))
        return false;
    const auto size = [](const QStringList &files) {
        qint64 n = 0;
        for (const QString &p : files)
            n += QFileInfo(p).size();
        return n;
    };
    const QString name = QStringLiteral("--name");
    out = {{QStringLiteral("dictd"),
            {QStringLiteral("import-dictd"), b + QStringLiteral(".index"), b + QStringLiteral(".dict.dz"),
             QStringLiteral("--type"), QStringLiteral("8"), name, QStringLiteral("Bench dictd")},
            size({b + QStringLiteral(".index"), b + QStringLiteral(".dict.dz")})},
           {QStringLiteral("stardict"), {QStringLiteral("import-stardict"), f.ifo, name, QStringLiteral("Bench StarDict")},
            size({f.ifo, f.idx, f.dict})},
           {QStringLiteral("dsl"), {QStringLiteral("import-dsl"), b + QStringLiteral(".dsl.dz"), name,
                                    QStringLiteral("Bench DSL")},
            size({b + QStringLiteral(".dsl.dz")})},
           {QStringLiteral("mdict"), {QStringLiteral("import-mdict"), b + QStringLiteral(".mdx"), name,
                                      QStringLiteral("Bench MDict")},
            size({b + QStringLiteral(".mdx")})}};
    return true;
}

struct Measured
{
    double ms = -1;
    double restMiB = 0; // before the command
    double peakMiB = 0; // of the whole process
};

// Runs zndtool as a child of its own. Its memory is the one it says itself: a child's
// ru_maxrss would count the memory of this process at the fork.
Measured run(const QStringList &args, const QString &memoryFile)
{
    Measured m;
    QList<QByteArray> bytes{QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/zndtool"))};
    for (const QString &a : args)
        bytes.append(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        const int err = ::open(QFile::encodeName(memoryFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        setenv("ZNDTOOL_MEMORY", "1", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return m;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QFile said(memoryFile);
    long rest = 0, peak = 0;
    if (!said.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : said.readAll().split('\n')) {
        if (std::sscanf(line.constData(), "zndtool memory: rest %ld KiB, peak %ld KiB", &rest, &peak) == 2) {
            m.ms = ms;
            m.restMiB = double(rest) / 1024.0;
            m.peakMiB = double(peak) / 1024.0;
        }
    }
    return m;
}

void benchImportFormats(const BenchContext &ctx)
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--data"));
    if (at < 0 || at + 1 >= args.size())
        return;
    const QString from = args.at(at + 1);
    const QString data = ctx.workDir + QStringLiteral("/data100k");
    QVector<Source> sources, tiny;
    if (!QFile::exists(from + QStringLiteral("/znddict.znd")) || !copyInstallation(from, data)
        || !writeSources(ctx.workDir, kEntries, sources) || !writeSources(ctx.workDir, kTinyEntries, tiny)) {
        report(QStringLiteral("import100k setup failed"), 1, QStringLiteral("error"));
        return;
    }
    struct Figures
    {
        double ms = -1, peak = 0, added = 0;
    };
    const QString memoryFile = ctx.workDir + QStringLiteral("/memory.txt");
    const auto measure = [&](const Source &s) {
        Figures f;
        QStringList import = s.import;
        import.insert(1, data);
        const QStringList remove{QStringLiteral("remove"), data, s.import.at(s.import.indexOf(QStringLiteral("--name")) + 1)};
        QList<double> times;
        for (int i = 0; i < kRounds; ++i) {
            const Measured m = run(import, memoryFile);
            if (m.ms < 0 || run(remove, memoryFile).ms < 0)
                return Figures();
            times << m.ms;
            f.peak = std::max(f.peak, m.peakMiB);
            f.added = std::max(f.added, m.peakMiB - m.restMiB);
        }
        f.ms = median(times);
        return f;
    };
    std::printf("(added: an import's peak less its memory at rest before it; growth: what the 100,000 entries "
                "add beyond an import of %d)\n",
                kTinyEntries);
    double dictdMs = 0;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const Source &s = sources.at(i);
        const Figures f = measure(s), t = measure(tiny.at(i));
        if (f.ms < 0 || t.ms < 0) {
            report(QStringLiteral("import.%1_100k failed").arg(s.format), 1, QStringLiteral("error"));
            return;
        }
        if (s.format == u"dictd")
            dictdMs = f.ms;
        report(QStringLiteral("import.%1_100k_ms").arg(s.format), f.ms, QStringLiteral("ms"));
        if (s.format != u"dictd" && dictdMs > 0)
            report(QStringLiteral("import.%1_100k_per_dictd").arg(s.format), f.ms / dictdMs, QStringLiteral("x"));
        report(QStringLiteral("import.%1_100k_file_mib").arg(s.format), double(s.bytes) / (1 << 20), QStringLiteral("MiB"));
        report(QStringLiteral("import.%1_100k_peak_mib").arg(s.format), f.peak, QStringLiteral("MiB"));
        report(QStringLiteral("import.%1_100k_added_mib").arg(s.format), f.added, QStringLiteral("MiB"));
        report(QStringLiteral("import.%1_100k_added_per_file").arg(s.format), f.added * (1 << 20) / double(s.bytes),
               QStringLiteral("x"));
        report(QStringLiteral("import.%1_%2_added_mib").arg(s.format).arg(kTinyEntries), t.added, QStringLiteral("MiB"));
        report(QStringLiteral("import.%1_100k_growth_per_file").arg(s.format),
               std::max(0.0, f.added - t.added) * (1 << 20) / double(s.bytes), QStringLiteral("x"));
    }
}

ZndBenchRegistrar reg{"import", benchImportFormats};
} // namespace

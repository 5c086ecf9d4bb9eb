#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlDatabase>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command.h"
#include "dbaccess.h"

namespace {
// The commands; on standard output when asked for, else with the error on standard error.
void usage(FILE *to = stderr)
{
    QList<ZndCommand> cmds = zndCommands();
    std::sort(cmds.begin(), cmds.end(), [](const ZndCommand &a, const ZndCommand &b) { return a.name < b.name; });
    std::fprintf(to, "usage: zndtool COMMAND ARGS...\n       zndtool COMMAND --help\n\n");
    for (const ZndCommand &c : cmds)
        std::fprintf(to, "  %-18s %-32s %s\n", c.name.toUtf8().constData(), c.usage.toUtf8().constData(),
                     c.summary.toUtf8().constData());
    std::fprintf(to, "\nExit status: 0 done (warnings, such as entries left out, on standard error);\n"
                     "1 refused, nothing changed (check, info: also a damaged file); 2 a usage error.\n");
}

// A "Vm...:" figure of /proc/self/status in KiB, -1 when there is none.
long statusKiB(const char *field)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    const size_t n = std::strlen(field);
    while (kib < 0 && std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            kib = std::strtol(line + n + 1, nullptr, 10);
    }
    std::fclose(f);
    return kib;
}

bool isHelp(const QString &arg)
{
    return arg == QLatin1String("help") || arg == QLatin1String("--help") || arg == QLatin1String("-h");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Its commands write: a lock held elsewhere is waited for as a writer waits, bounded.
    SetDefaultLockWait(LockWait::Write);
    // The engine's diagnostics are for developers; ZNDTOOL_DEBUG=1 shows them.
    if (qEnvironmentVariableIsEmpty("ZNDTOOL_DEBUG"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage();
        return ZndExitUsage;
    }
    if (isHelp(args.first())) {
        usage(stdout);
        return ZndExitDone;
    }
    const QString name = args.takeFirst();
    for (const ZndCommand &c : zndCommands()) {
        if (c.name != name)
            continue;
        // "zndtool COMMAND --help": that command's usage.
        if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
            std::fprintf(stdout, "usage: zndtool %s %s\n  %s\n", c.name.toUtf8().constData(),
                         c.usage.toUtf8().constData(), c.summary.toUtf8().constData());
            return ZndExitDone;
        }
        // ZNDTOOL_MEMORY=1: the memory at rest before the command and the peak after it, on
        // standard error (for the benchmarks).
        const bool memory = !qEnvironmentVariableIsEmpty("ZNDTOOL_MEMORY");
        const long rest = memory ? statusKiB("VmRSS") : 0;
        const int code = c.run(args);
        if (memory)
            std::fprintf(stderr, "zndtool memory: rest %ld KiB, peak %ld KiB\n", rest, statusKiB("VmHWM"));
        // Closed, so that the database's log and shared-memory files go with the last user.
        for (const QString &connection : QSqlDatabase::connectionNames())
            QSqlDatabase::database(connection, false).close();
        return code;
    }
    std::fprintf(stderr, "zndtool: unknown command \"%s\"\n", name.toUtf8().constData());
    usage();
    return ZndExitUsage;
}

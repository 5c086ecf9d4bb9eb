#include "command.h"

#include <cstdio>

namespace {
QList<ZndCommand> &registry()
{
    static QList<ZndCommand> commands;
    return commands;
}
} // namespace

ZndCommandRegistrar::ZndCommandRegistrar(const char *name, const char *usage, const char *summary,
                                         int (*run)(const QStringList &args))
{
    registry().append({QString::fromUtf8(name), QString::fromUtf8(usage), QString::fromUtf8(summary), run});
}

const QList<ZndCommand> &zndCommands()
{
    return registry();
}

void warn(const QString &message)
{
    std::fprintf(stderr, "zndtool: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
}

int fail(const QString &message)
{
    warn(message);
    return ZndExitRefused;
}

int usageError(const QString &message)
{
    warn(message);
    return ZndExitUsage;
}

void out(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

#pragma once
// Command registry of zndtool. A command file defines its commands and registers them
// with a static ZndCommandRegistrar:
//   static int runInit(const QStringList &args);
//   static ZndCommandRegistrar reg{"init", "DATA", "create an empty installation", runInit};
// A command returns the exit code; errors are one line on standard error:
//   0  done; warnings (entries or dictionaries left out, say) on standard error (warn())
//   1  refused: nothing was changed (fail())
//   2  a usage error: wrong arguments, an unknown option or option value (usageError())
// check and info also exit 1 when the file they look at is damaged or would be refused.

#include <QString>
#include <QStringList>

struct ZndCommand
{
    QString name;
    QString usage;   // the arguments, for the help text
    QString summary; // one line
    int (*run)(const QStringList &args) = nullptr;
};

struct ZndCommandRegistrar
{
    ZndCommandRegistrar(const char *name, const char *usage, const char *summary,
                        int (*run)(const QStringList &args));
};

const QList<ZndCommand> &zndCommands();

enum ZndExit : int { ZndExitDone = 0, ZndExitRefused = 1, ZndExitUsage = 2 };

// Prints "zndtool: <message>" on standard error and returns ZndExitRefused.
int fail(const QString &message);
// Prints "zndtool: <message>" (the usage, or what is wrong with an argument) on standard
// error and returns ZndExitUsage.
int usageError(const QString &message);
// Prints "zndtool: <message>" on standard error; the command goes on.
void warn(const QString &message);
// Prints a line on standard output.
void out(const QString &line);

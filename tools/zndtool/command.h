#pragma once
// Command registry of zndtool. A command file defines its commands and registers them
// with a static ZndCommandRegistrar:
//   static int runInit(const QStringList &args);
//   static ZndCommandRegistrar reg{"init", "DATA", "create an empty installation", runInit};
// A command returns the exit code; errors are one line on standard error (fail()).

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

// Prints "zndtool: <message>" on standard error and returns 1.
int fail(const QString &message);
// Prints a line on standard output.
void out(const QString &line);

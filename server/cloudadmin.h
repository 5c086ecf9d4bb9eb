#pragma once
// The zndcloud command line: "serve" and the administration commands, all on one store.

#include <QStringList>

namespace cloud {

// Runs the command in `arguments` (arguments[0] is the program); returns the exit code:
// 0 done, 1 failed, 2 wrong use.
int runCommand(const QStringList &arguments);

} // namespace cloud

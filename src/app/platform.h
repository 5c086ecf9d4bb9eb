#pragma once
// The few operating-system services the program needs, behind a small portable layer:
// one running instance per user session, and starting with the user's session.

#include <QString>

namespace Platform {

// Claims the per-user instance lock for the life of the process. False when another
// live instance holds it; a lock left by a crashed or killed process is taken over.
bool EnsureSingleInstance();

// Path of the lock file (in the user's runtime folder).
QString instanceLockPath();

// Start with the session: an XDG autostart entry for ZNDDict whose command is exePath.
// Off keeps the entry but marks it hidden, which autostart runners treat as removed.
bool writeAutostartEntry(bool on, const QString &exePath);
QString autostartEntryPath();

} // namespace Platform

#pragma once
// A secret (a device token, an API key) kept in a file of its own that only the user can
// read (mode 0600), never in the settings file.

#include <QString>

// The file's text without the final line break; "" when there is none.
QString ReadSecretFile(const QString &path);
// Replaces the file with `secret` (made owner-only before a byte is written); an empty
// secret removes the file. True on success.
bool WriteSecretFile(const QString &path, const QString &secret);

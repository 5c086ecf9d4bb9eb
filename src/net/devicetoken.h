#pragma once
// The device token that the cloud service hands out at the first registration: a secret
// that proves to the service that a request comes from this device. Kept in the desktop's
// keyring (QtKeychain) where one runs, otherwise in a file of its own beside the settings
// file that only the user can read (mode 0600); never in the settings file, never logged.

#include <QString>

class CDeviceTokenStore
{
public:
    // `filePath`: the fallback file. `useKeyring`: try the desktop keyring first.
    CDeviceTokenStore(QString filePath, bool useKeyring);
    // The program's store: the settings folder's "Dict.token"; the keyring first when a
    // desktop session bus is there.
    static CDeviceTokenStore &Instance();
    // "<settings folder>/Dict.token".
    static QString DefaultFilePath();

    // The token, or "" when none is stored. Read once, then kept in memory.
    QString Read();
    // Stores `token` (in the keyring, removing the file; else in the file). True on success.
    bool Write(const QString &token);
    // Whether the last read or write found a working keyring.
    [[nodiscard]] bool UsesKeyring() const { return m_bKeyringWorks; }

private:
    QString ReadFile() const;
    bool WriteFile(const QString &token) const;

    QString m_strFilePath;
    bool m_bUseKeyring;
    bool m_bKeyringWorks = false;
    bool m_bLoaded = false;
    QString m_strToken;
};

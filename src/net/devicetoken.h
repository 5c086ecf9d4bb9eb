#pragma once
// The device token that the cloud service hands out at the first registration: a secret
// that proves to the service that a request comes from this device. Kept in the desktop's
// keyring (QtKeychain) where one runs, otherwise in a file of its own beside the settings
// file that only the user can read (mode 0600); never in the settings file, never logged.
//
// The keyring answers over D-Bus, so reading and writing finish by callback; nothing
// waits for it. A keyring that does not answer within kKeyringWaitMs counts as none.

#include <functional>

#include <QList>
#include <QPointer>
#include <QString>

class QObject;

class CDeviceTokenStore
{
public:
    static constexpr int kKeyringWaitMs = 3000;

    // `filePath`: the fallback file. `useKeyring`: try the desktop keyring first.
    CDeviceTokenStore(QString filePath, bool useKeyring);
    // The program's store: the settings folder's "Dict.token"; the keyring first when a
    // desktop session bus is there.
    static CDeviceTokenStore &Instance();
    // "<settings folder>/Dict.token".
    static QString DefaultFilePath();

    // The token ("" when none is stored) to `done`, unless `context` is gone by then.
    // Read once, then kept in memory: later reads answer at once.
    void Read(QObject *context, std::function<void(const QString &)> done);
    // Stores `token` (in the keyring, removing the file; else in the file); `done` gets
    // whether it was stored. This run uses the new token at once either way.
    void Write(const QString &token, QObject *context, std::function<void(bool)> done = {});
    // Whether the last read or write found a working keyring.
    [[nodiscard]] bool UsesKeyring() const { return m_bKeyringWorks; }

private:
    QString ReadFile() const;
    bool WriteFile(const QString &token) const;
    void Loaded(const QString &token);

    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void(const QString &)> done;
    };
    QString m_strFilePath;
    bool m_bUseKeyring;
    bool m_bKeyringWorks = false;
    bool m_bLoaded = false;
    bool m_bReading = false;
    QList<Waiting> m_vecWaiting;
    QString m_strToken;
};

#include "net/devicetoken.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcToken, "znd.net.token", QtInfoMsg)

const QString kService = u"Zindar Dict"_s;
const QString kKey = u"device-token"_s;
constexpr int kKeyringWaitMs = 3000; // a keyring that does not answer counts as none

// Runs a keychain job to its end (or gives up after the wait); true when it succeeded.
bool runJob(QKeychain::Job &job)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never into a plain settings file
    job.start();
    if (!done)
        loop.exec();
    if (!done) {
        qCDebug(lcToken) << "keyring: no answer";
        return false;
    }
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        qCDebug(lcToken) << "keyring unavailable:" << job.errorString();
    return job.error() == QKeychain::NoError;
}

bool sessionBusPresent()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}
} // namespace

CDeviceTokenStore::CDeviceTokenStore(QString filePath, bool useKeyring)
    : m_strFilePath(std::move(filePath))
    , m_bUseKeyring(useKeyring)
{
}

CDeviceTokenStore &CDeviceTokenStore::Instance()
{
    static CDeviceTokenStore store(DefaultFilePath(), sessionBusPresent());
    return store;
}

QString CDeviceTokenStore::DefaultFilePath()
{
    const QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s);
    return QFileInfo(s.fileName()).absolutePath() + u"/Dict.token"_s;
}

QString CDeviceTokenStore::Read()
{
    if (m_bLoaded)
        return m_strToken;
    m_bLoaded = true;
    if (m_bUseKeyring) {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(kKey);
        const bool ok = runJob(job);
        m_bKeyringWorks = ok || job.error() == QKeychain::EntryNotFound;
        if (ok && !job.textData().isEmpty()) {
            m_strToken = job.textData();
            return m_strToken;
        }
    }
    m_strToken = ReadFile();
    return m_strToken;
}

bool CDeviceTokenStore::Write(const QString &token)
{
    if (m_bUseKeyring) {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(kKey);
        job.setTextData(token);
        m_bKeyringWorks = runJob(job);
        if (m_bKeyringWorks) {
            QFile::remove(m_strFilePath); // one place only
            m_strToken = token;
            m_bLoaded = true;
            return true;
        }
    }
    if (!WriteFile(token)) {
        qCWarning(lcToken) << "the device token could not be stored in" << m_strFilePath;
        return false;
    }
    m_strToken = token;
    m_bLoaded = true;
    return true;
}

QString CDeviceTokenStore::ReadFile() const
{
    QFile f(m_strFilePath);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool CDeviceTokenStore::WriteFile(const QString &token) const
{
    QDir().mkpath(QFileInfo(m_strFilePath).absolutePath());
    QSaveFile f(m_strFilePath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Owner only before a byte of the secret is written.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    f.write(token.toUtf8());
    f.write("\n");
    return f.commit();
}

#include "devicetoken.h"

#include <memory>

#include <QFile>
#include <QLoggingCategory>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include "settingsstore.h"
#include "secretfile.h"

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcToken, "znd.net.token", QtInfoMsg)

const QString kService = u"Zindar Dict"_s;
const QString kKey = u"device-token"_s;

// Starts a keychain job; `done(ok, job)` runs once: when it finished, or with false when
// the keyring gave no answer within the wait (the job is then left to end on its own).
void startJob(QKeychain::Job *job, std::function<void(bool, QKeychain::Job *)> done)
{
    auto once = std::make_shared<std::function<void(bool, QKeychain::Job *)>>(std::move(done));
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never into a plain settings file
    QObject::connect(job, &QKeychain::Job::finished, job, [once](QKeychain::Job *j) {
        if (!*once)
            return;
        if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
            qCDebug(lcToken) << "keyring unavailable:" << j->errorString();
        auto f = std::move(*once);
        *once = nullptr;
        f(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound, j);
    });
    QTimer::singleShot(CDeviceTokenStore::kKeyringWaitMs, job, [once] {
        if (!*once)
            return;
        qCDebug(lcToken) << "keyring: no answer";
        auto f = std::move(*once);
        *once = nullptr;
        f(false, nullptr);
    });
    job->start();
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
    return SettingsStore::Folder() + u"/Dict.token"_s;
}

void CDeviceTokenStore::Read(QObject *context, std::function<void(const QString &)> done)
{
    if (m_bLoaded || !m_bUseKeyring) {
        if (!m_bLoaded)
            Loaded(ReadFile());
        if (context && done)
            done(m_strToken);
        return;
    }
    m_vecWaiting.append({context, std::move(done)});
    if (m_bReading)
        return;
    m_bReading = true;
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(kKey);
    startJob(job, [this](bool ok, QKeychain::Job *j) {
        m_bReading = false;
        m_bKeyringWorks = ok;
        const QString fromKeyring = ok && j ? static_cast<QKeychain::ReadPasswordJob *>(j)->textData() : QString();
        Loaded(fromKeyring.isEmpty() ? ReadFile() : fromKeyring);
    });
}

void CDeviceTokenStore::Loaded(const QString &token)
{
    if (!m_bLoaded)
        m_strToken = token; // a write during the read wins
    m_bLoaded = true;
    const QList<Waiting> waiting = std::exchange(m_vecWaiting, {});
    for (const Waiting &w : waiting)
        if (w.context && w.done)
            w.done(m_strToken);
}

void CDeviceTokenStore::Write(const QString &token, QObject *context, std::function<void(bool)> done)
{
    m_strToken = token;
    const bool wasLoaded = m_bLoaded;
    m_bLoaded = true;
    if (!wasLoaded)
        Loaded(token);
    QPointer<QObject> guard(context);
    auto finish = [this, token, guard, done = std::move(done)](bool keyringOk) {
        bool stored = keyringOk;
        if (keyringOk) {
            QFile::remove(m_strFilePath); // one place only
        } else {
            stored = WriteFile(token);
            if (!stored)
                qCWarning(lcToken) << "the device token could not be stored in" << m_strFilePath;
        }
        if (guard && done)
            done(stored);
    };
    if (!m_bUseKeyring) {
        finish(false);
        return;
    }
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(kKey);
    job->setTextData(token);
    startJob(job, [this, finish](bool ok, QKeychain::Job *j) {
        m_bKeyringWorks = ok && j && j->error() == QKeychain::NoError;
        finish(m_bKeyringWorks);
    });
}

QString CDeviceTokenStore::ReadFile() const
{
    return ReadSecretFile(m_strFilePath);
}

bool CDeviceTokenStore::WriteFile(const QString &token) const
{
    return WriteSecretFile(m_strFilePath, token);
}

#include "platform.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace Platform {

QString instanceLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/ZNDDict_MUTEX_11909.lock");
}

QString instanceSocketPath()
{
    const QString lock = instanceLockPath();
    return lock.left(lock.lastIndexOf(u'/')) + QStringLiteral("/ZNDDict.sock");
}

namespace {
InstanceListener *g_pListener = nullptr;

// Tells the instance that holds the lock to show itself; it may still be starting.
void askRunningInstanceToShow()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(instanceSocketPath());
        if (socket.waitForConnected(300)) {
            socket.write("show\n");
            socket.waitForBytesWritten(500);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(100);
    }
}
} // namespace

InstanceListener::InstanceListener(QObject *parent)
    : QObject(parent)
    , m_pServer(new QLocalServer(this))
{
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_pServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only the one request this program sends; anything else is ignored.
                while (socket->canReadLine()) {
                    if (socket->readLine(64).trimmed() == "show")
                        emit showRequested();
                }
                if (socket->bytesAvailable() > 64)
                    socket->abort();
            });
        }
    });
}

bool InstanceListener::listen()
{
    // We hold the lock, so a socket file left behind is stale.
    QLocalServer::removeServer(instanceSocketPath());
    return m_pServer->listen(instanceSocketPath());
}

InstanceListener *instanceListener()
{
    return g_pListener;
}

bool EnsureSingleInstance()
{
    static std::unique_ptr<QLockFile> lock;
    if (lock)
        return true;
    auto candidate = std::make_unique<QLockFile>(instanceLockPath());
    candidate->setStaleLockTime(0); // a live owner is never stale; a dead one is detected by pid
    if (!candidate->tryLock(100)) {
        askRunningInstanceToShow();
        return false;
    }
    lock = std::move(candidate);
    g_pListener = new InstanceListener(QCoreApplication::instance());
    g_pListener->listen();
    return true;
}

bool autostartEntryEnabled(const QString &entryText)
{
    bool inEntry = false, seenEntry = false;
    const QStringList lines = entryText.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            seenEntry = seenEntry || inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        const QString key = line.section(u'=', 0, 0).trimmed();
        const QString value = line.section(u'=', 1).trimmed().toLower();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    return seenEntry;
}

bool autostartEnabled()
{
    QFile f(autostartEntryPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return autostartEntryEnabled(QString::fromUtf8(f.read(64 * 1024)));
}

QString autostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/ZNDDict.desktop");
}

bool writeAutostartEntry(bool on, const QString &exePath)
{
    const QString path = autostartEntryPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString exec = exePath;
    if (exec.contains(QLatin1Char(' ')))
        exec = QLatin1Char('"') + exec + QLatin1Char('"');
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Zindar Dict\n"
                                  "Exec=%1\n"
                                  "Terminal=false\n")
                       .arg(exec);
    text += on ? QStringLiteral("X-GNOME-Autostart-enabled=true\n")
               : QStringLiteral("Hidden=true\nX-GNOME-Autostart-enabled=false\n");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    return f.commit();
}

bool hasGraphicsDevice()
{
#ifdef Q_OS_LINUX
    return !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System).isEmpty();
#else
    return true;
#endif
}

bool isSoftwareGlRenderer(const QString &renderer)
{
    for (const char *name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

QByteArray webEngineFlags(const QByteArray &userFlags)
{
    // The user's choice of features, of process model, of script engine flags or of the
    // device class wins as it stands. The result page collects its garbage itself, through
    // "gc". Chromium's low-end device mode keeps smaller caches and script heaps in the
    // renderer (about 3 MiB less after 100 words), which pages of text do not miss.
    for (const char *own : {"-features=", "process-per-", "site-per-process", "single-process", "--js-flags",
                            "low-end-device-mode"})
        if (userFlags.contains(own))
            return userFlags;
    QByteArray flags = userFlags.trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    return flags + "--process-per-site --no-unsandboxed-zygote --disable-features=SpareRendererForSitePerProcess"
                   " --enable-features=NetworkServiceInProcess2 --js-flags=--expose-gc --enable-low-end-device-mode";
}

void releaseFreeHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace Platform

#include "app/platform.h"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace Platform {

QString instanceLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/ZNDDict_MUTEX_11909.lock");
}

bool EnsureSingleInstance()
{
    static std::unique_ptr<QLockFile> lock;
    if (lock)
        return true;
    auto candidate = std::make_unique<QLockFile>(instanceLockPath());
    candidate->setStaleLockTime(0); // a live owner is never stale; a dead one is detected by pid
    if (!candidate->tryLock(100))
        return false;
    lock = std::move(candidate);
    return true;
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

} // namespace Platform

#pragma once
// The few operating-system services the program needs, behind a small portable layer:
// one running instance per user session, and starting with the user's session.

#include <QObject>
#include <QString>

class QLocalServer;

namespace Platform {

// Claims the per-user instance lock for the life of the process. False when another
// live instance holds it; that instance is then asked to show its window. A lock left
// by a crashed or killed process is taken over.
bool EnsureSingleInstance();

// Path of the lock file and of the socket a later start talks to (in the user's
// runtime folder).
QString instanceLockPath();
QString instanceSocketPath();

// Heard by the running instance: a later start asked it to show its window.
class InstanceListener : public QObject
{
    Q_OBJECT
public:
    explicit InstanceListener(QObject *parent = nullptr);
    bool listen(); // on instanceSocketPath(), replacing a stale socket file
signals:
    void showRequested();

private:
    QLocalServer *m_pServer = nullptr;
};
// The listener of this process once EnsureSingleInstance succeeded, else null.
InstanceListener *instanceListener();

// Whether the text of an autostart entry starts the program: it must be a desktop
// entry that is neither hidden nor switched off.
//   "[Desktop Entry]\nExec=x\n" -> true;  "...Hidden=true\n" -> false;  "" -> false
bool autostartEntryEnabled(const QString &entryText);
// Whether the program's autostart entry exists and is enabled.
bool autostartEnabled();

// Start with the session: an XDG autostart entry for ZNDDict whose command is exePath.
// Off keeps the entry but marks it hidden, which autostart runners treat as removed.
bool writeAutostartEntry(bool on, const QString &exePath);
QString autostartEntryPath();

// Whether the machine shows a graphics device to programs (on Linux a node in /dev/dri);
// without one OpenGL can only be emulated on the processor.
bool hasGraphicsDevice();

// Whether an OpenGL renderer name (GL_RENDERER) is a rasteriser on the processor, as
// Mesa's on a machine or virtual display without a graphics card:
//   "llvmpipe (LLVM 15.0.6, 256 bits)" -> true;  "AMD Radeon RX 6600" -> false
bool isSoftwareGlRenderer(const QString &renderer);

// The Chromium switches of the web views: the user's own (QTWEBENGINE_CHROMIUM_FLAGS)
// with the ones that keep the program light added unless the user chose features, a
// process model, script engine flags or the device class himself. The views of one site (the result and
// Quran pages) share one renderer process, no spare renderer is kept waiting, and the
// network service, which only the home page uses, runs in the program's process
// instead of its own; so no process needs the zygote kept for unsandboxed helpers,
// which is not started. Pages may call "gc" (the result page collects the content it
// replaced), and the engine runs in its low-end device mode (smaller caches).
QByteArray webEngineFlags(const QByteArray &userFlags);

// Gives the free pages inside the heap back to the system, which the C library keeps
// otherwise (it trims only the heap's top); does nothing where it cannot.
void releaseFreeHeap();

} // namespace Platform

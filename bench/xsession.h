#pragma once
// A client of an X server for the paint benchmark: finds a program's window, types
// characters into it through XTEST and reports the damage its drawing causes (XDamage).
// No X type leaks out of this header: Xlib's macros (None, Bool, Status…) clash with Qt's.

#include <QList>
#include <QRect>
#include <QString>

#include <memory>

class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Connects to `display` (":N"); false if it cannot, or XTEST or XDamage are missing.
    bool Open(const QByteArray &display);
    // Leaves the server as found and disconnects; done before the server stops, or Xlib
    // would end the process on the broken connection (and leave its temporary files).
    void Close();
    QString LastError() const { return m_strError; }

    // The top-level window whose _NET_WM_PID is `pid` (0 while there is none).
    unsigned long FindWindow(qint64 pid);
    // Starts reporting each drawing into `window` (raw rectangles, window coordinates),
    // in place of the window watched before. The root window reports every window's.
    bool WatchDamage(unsigned long window);
    unsigned long Root() const;
    // Where `window` is on the screen (root coordinates).
    QRect WindowRect(unsigned long window) const;

    // Maps every character of `chars` to a spare key code, so that TypeChar can send it;
    // done before a word, outside the timed keys (the client reloads its key map).
    bool MapCharacters(const QString &chars);
    bool TypeChar(QChar c);
    // Ctrl+A: selects the word input's text, so that the next word types over it.
    void SelectAll();
    // A left click at window coordinates (gives the window the focus).
    void Click(unsigned long window, int x, int y);

    struct Damage
    {
        qint64 atNs; // monotonic clock, when this client read it
        QRect rect;
    };
    // Damage read within `timeoutMs` (at least one rectangle, or none after the time).
    QList<Damage> WaitDamage(int timeoutMs);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_strError;
};

// Nanoseconds of the monotonic clock (the same clock as XSession::Damage::atNs).
qint64 MonotonicNs();

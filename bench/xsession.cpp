#include "xsession.h"

#include <QHash>
#include <QSet>

#include <ctime>
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

qint64 MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct XSession::Impl
{
    Display *dpy = nullptr;
    int damageEvent = 0;
    ::Damage damage = 0;
    QList<KeyCode> spare;          // key codes without symbols, ours to map
    QHash<QChar, KeyCode> mapped;  // characters typed by a spare or an existing key code
    QHash<KeyCode, QChar> onSpare; // which character each spare code carries now
};

XSession::XSession() : d(std::make_unique<Impl>()) {}

XSession::~XSession()
{
    Close();
}

void XSession::Close()
{
    if (!d->dpy)
        return;
    if (d->damage)
        XDamageDestroy(d->dpy, d->damage);
    // The server's key map is left as we found it.
    for (KeyCode kc : std::as_const(d->spare)) {
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(d->dpy, kc, 1, &none, 1);
    }
    XCloseDisplay(d->dpy);
    d->dpy = nullptr;
    d->damage = 0;
}

bool XSession::Open(const QByteArray &display)
{
    // A request about a window that has gone (the damage of a program that ended) is
    // no reason to end: Xlib's own handler would exit.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    d->dpy = XOpenDisplay(display.constData());
    if (!d->dpy) {
        m_strError = QStringLiteral("cannot open the display %1").arg(QString::fromLatin1(display));
        return false;
    }
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d->dpy, &ev, &err, &major, &minor)) {
        m_strError = QStringLiteral("the X server has no XTEST");
        return false;
    }
    if (!XDamageQueryExtension(d->dpy, &d->damageEvent, &err)) {
        m_strError = QStringLiteral("the X server has no DAMAGE");
        return false;
    }
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(d->dpy, &minCode, &maxCode);
    int perCode = 0;
    KeySym *syms = XGetKeyboardMapping(d->dpy, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    for (int kc = minCode; kc <= maxCode; ++kc) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && syms[(kc - minCode) * perCode + i] == NoSymbol;
        if (empty)
            d->spare.append(KeyCode(kc));
    }
    XFree(syms);
    return true;
}

unsigned long XSession::FindWindow(qint64 pid)
{
    const Atom pidAtom = XInternAtom(d->dpy, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    QList<Window> todo{DefaultRootWindow(d->dpy)};
    while (!todo.isEmpty()) {
        const Window w = todo.takeFirst();
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *prop = nullptr;
        if (XGetWindowProperty(d->dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &prop) == Success
            && prop) {
            const unsigned long value = count == 1 && format == 32 ? *reinterpret_cast<unsigned long *>(prop) : 0;
            XFree(prop);
            XWindowAttributes attr{};
            // The main window: mapped, and of a window's size (not a 1x1 helper).
            if (value == static_cast<unsigned long>(pid) && XGetWindowAttributes(d->dpy, w, &attr)
                && attr.map_state == IsViewable && attr.width > 100)
                return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d->dpy, w, &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i)
                todo.append(children[i]);
            if (children)
                XFree(children);
        }
    }
    return 0;
}

bool XSession::WatchDamage(unsigned long window)
{
    if (d->damage)
        XDamageDestroy(d->dpy, d->damage);
    d->damage = XDamageCreate(d->dpy, window, XDamageReportRawRectangles);
    XSync(d->dpy, False);
    return d->damage != 0;
}

unsigned long XSession::Root() const
{
    return DefaultRootWindow(d->dpy);
}

QRect XSession::WindowRect(unsigned long window) const
{
    XWindowAttributes attr{};
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d->dpy, window, &attr)
        || !XTranslateCoordinates(d->dpy, window, DefaultRootWindow(d->dpy), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, attr.width, attr.height);
}

bool XSession::MapCharacters(const QString &chars)
{
    QSet<QChar> wanted(chars.cbegin(), chars.cend());
    for (QChar c : std::as_const(wanted)) {
        if (d->mapped.contains(c))
            continue;
        const KeySym ks = c.unicode() < 0x100 ? KeySym(c.unicode()) : KeySym(0x01000000 | c.unicode());
        // A key of the server's own map that gives the character without a modifier.
        const KeyCode own = XKeysymToKeycode(d->dpy, ks);
        if (own && XkbKeycodeToKeysym(d->dpy, own, 0, 0) == ks && !d->onSpare.contains(own)) {
            d->mapped.insert(c, own);
            continue;
        }
        // Else a spare code, taken from a character this word does not need.
        KeyCode kc = 0;
        for (KeyCode s : std::as_const(d->spare)) {
            const auto it = d->onSpare.constFind(s);
            if (it == d->onSpare.cend() || !wanted.contains(it.value())) {
                kc = s;
                break;
            }
        }
        if (!kc)
            return false;
        if (const auto it = d->onSpare.constFind(kc); it != d->onSpare.cend())
            d->mapped.remove(it.value());
        KeySym sym = ks;
        XChangeKeyboardMapping(d->dpy, kc, 1, &sym, 1);
        d->onSpare.insert(kc, c);
        d->mapped.insert(c, kc);
    }
    XSync(d->dpy, False);
    return true;
}

bool XSession::TypeChar(QChar c)
{
    const KeyCode kc = d->mapped.value(c, 0);
    if (!kc)
        return false;
    XTestFakeKeyEvent(d->dpy, kc, True, CurrentTime);
    XTestFakeKeyEvent(d->dpy, kc, False, CurrentTime);
    XFlush(d->dpy);
    return true;
}

void XSession::SelectAll()
{
    const KeyCode ctrl = XKeysymToKeycode(d->dpy, XK_Control_L);
    const KeyCode a = XKeysymToKeycode(d->dpy, XK_a);
    XTestFakeKeyEvent(d->dpy, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(d->dpy, a, True, CurrentTime);
    XTestFakeKeyEvent(d->dpy, a, False, CurrentTime);
    XTestFakeKeyEvent(d->dpy, ctrl, False, CurrentTime);
    XFlush(d->dpy);
}

void XSession::Click(unsigned long window, int x, int y)
{
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(d->dpy, window, DefaultRootWindow(d->dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d->dpy, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(d->dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(d->dpy, 1, False, CurrentTime);
    XFlush(d->dpy);
}

QList<XSession::Damage> XSession::WaitDamage(int timeoutMs)
{
    QList<Damage> out;
    const qint64 until = MonotonicNs() + qint64(timeoutMs) * 1000000;
    for (;;) {
        while (XPending(d->dpy) > 0) {
            XEvent ev;
            XNextEvent(d->dpy, &ev);
            if (ev.type == d->damageEvent + XDamageNotify) {
                const auto *dn = reinterpret_cast<XDamageNotifyEvent *>(&ev);
                out.append({MonotonicNs(), QRect(dn->area.x, dn->area.y, dn->area.width, dn->area.height)});
            }
        }
        if (!out.isEmpty())
            return out;
        const qint64 left = until - MonotonicNs();
        if (left <= 0)
            return out;
        pollfd p{ConnectionNumber(d->dpy), POLLIN, 0};
        poll(&p, 1, int(left / 1000000) + 1);
    }
}

// `zndbench paint --data DATA`: a keystroke measured from outside, as a user sees it. The
// real program runs on a copy of DATA under an X server (Xvfb when there is no display),
// with its default settings: the online lookup on, against a local stand-in that answers
// at once. Each letter of real English, Arabic and Chinese words is sent through XTEST and
// timed to the first drawing (XDamage) in the word input (its echo), the word list and the
// result page. The program says where those areas are on its diagnostics ("areas:"), and
// which keys left the page as it was ("typed: page kept"): those have no page to time.
// The program is started once before, as users have started it before.
#include "bench.h"
#include "peerdicts.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "common/loopbackhttp.h"

namespace {
// Words people look up, typed letter by letter: the first 100 English ones give the CPU
// figure; each script's longest keys (a first letter with thousands of rows, a character
// with hundreds of compounds) are among them.
const char *const kEnglish[] = {
    "the", "be", "to", "of", "and", "a", "in", "that", "have", "it", "for", "not", "on", "with", "he",
    "as", "you", "do", "at", "this", "but", "his", "by", "from", "they", "we", "say", "her", "she", "or",
    "an", "will", "my", "one", "all", "would", "there", "their", "what", "so", "up", "out", "if", "about",
    "who", "get", "which", "go", "me", "when", "make", "can", "like", "time", "no", "just", "him", "know",
    "take", "people", "into", "year", "your", "good", "some", "could", "them", "see", "other", "than",
    "then", "now", "look", "only", "come", "its", "over", "think", "also", "back", "after", "use", "two",
    "how", "our", "work", "first", "well", "way", "even", "new", "want", "because", "any", "these",
    "give", "day", "most", "us", "book", "water", "house", "computer", "beautiful", "language",
    "dictionary", "run", "earth", "did", "world", "friend"};
const char *const kArabic[] = {
    "كتاب", "من", "في", "على", "إلى", "عن", "مع", "هذا", "كان", "قال", "بيت", "ماء", "يوم", "رجل",
    "امرأة", "مدينة", "كبير", "صغير", "جميل", "ولد", "بنت", "شمس", "قمر", "سماء", "أرض", "علم", "عمل",
    "طالب", "مدرسة", "لغة"};
const char *const kChinese[] = {
    "中国", "世界", "你好", "我们", "学习", "老师", "朋友", "北京", "书", "水", "人", "大", "小", "好",
    "应该", "时间", "电脑", "语言", "字典", "爸爸", "妈妈", "东西", "工作", "问题", "今天", "明天",
    "吃饭", "喜欢", "知道", "可以"};

// A free display number: no lock file and no socket of another server.
int freeDisplay()
{
    for (int n = 90; n < 200; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    }
    return -1;
}

// "x,y,w,h" of the program's "areas:" line.
QRect parseRect(const QString &s)
{
    const QStringList p = s.split(u',');
    return p.size() == 4 ? QRect(p.at(0).toInt(), p.at(1).toInt(), p.at(2).toInt(), p.at(3).toInt()) : QRect();
}

// What the processes read from storage so far (not from the system's file cache), in MiB.
double storageReadMiB(const QList<int> &pids)
{
    qint64 bytes = 0;
    for (int pid : pids) {
        QFile f(QStringLiteral("/proc/%1/io").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("read_bytes:"))
                bytes += line.mid(11).trimmed().toLongLong();
        }
    }
    return double(bytes) / double(1 << 20);
}

// A field of /proc/PID/smaps_rollup, in MiB.
double rollupMiB(int pid, const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The stand-in translation and cloud service, in a thread of its own so that it answers
// while this thread waits on the X server.
class StandIn
{
public:
    StandIn()
    {
        m_ctx.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(&m_ctx, [this] {
            m_server = new LoopbackHttp(1000000);
            m_server->setReply(QStringLiteral("/translate_a/t"), QByteArray("[[[\"translation\"]]]"));
            m_strBase = m_server->baseUrl();
        }, Qt::BlockingQueuedConnection);
    }
    ~StandIn()
    {
        QMetaObject::invokeMethod(&m_ctx, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString Base() const { return m_strBase; }

private:
    QThread m_thread;
    QObject m_ctx;
    LoopbackHttp *m_server = nullptr;
    QString m_strBase;
};

struct Areas
{
    QRect input, list, page;
    bool valid() const { return !input.isEmpty() && !list.isEmpty() && !page.isEmpty(); }
};

struct KeySample
{
    double echoMs = -1, listMs = -1, pageMs = -1;
    bool pageKept = false; // the program said the key left the page as it was
    QString word;
    int key = 0;
};

// Waits until the processes have used no more than a little CPU for `quietMs` (an
// index built, a start finished), at most `maxMs`.
void waitForCpuRest(const std::function<QList<int>()> &tree, int quietMs, int maxMs)
{
    const qint64 until = MonotonicNs() + qint64(maxMs) * 1000000;
    double last = cpuSeconds(tree());
    qint64 quietFrom = MonotonicNs();
    while (MonotonicNs() < until && MonotonicNs() - quietFrom < qint64(quietMs) * 1000000) {
        QThread::msleep(250);
        const double now = cpuSeconds(tree());
        if (now - last > 0.05)
            quietFrom = MonotonicNs();
        last = now;
    }
}

void stopProcess(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

double treeRollupMiB(int pid, const QByteArray &field)
{
    double sum = 0;
    for (int p : processTree(pid))
        sum += rollupMiB(p, field);
    return sum;
}

// What GoldenDict did with the same words on the same dictionaries (as dictd files).
struct PeerFigures
{
    bool ran = false;
    QString problem;
    double resultMedian = -1, echoMedian = -1, cpu100 = 0, idleDirty = 0, idleAnon = 0;
    int keys = 0, keysWithoutResult = 0;
};

// GoldenDict beside the program: its own home folder, the dictd files as its only
// dictionaries, no online source. Started three times: once to write its configuration
// (then pointed at the files), once to index them, and once for the figures. Its result
// area while typing is the word list under its translate line (a window of its own): a
// key is timed to the first drawing below the line, the echo to the first in the line.
PeerFigures runGoldenDict(XSession &x, const QByteArray &display, const QString &exe, const QString &home,
                          const QString &dictd, const QStringList &words, int cpuWords)
{
    PeerFigures f;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    ::chmod((home + QStringLiteral("/runtime")).toLocal8Bit().constData(), 0700);
    const auto start = [&](QProcess &p) {
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(exe, {});
        return p.waitForStarted(10000);
    };
    const QString config = home + QStringLiteral("/.config/goldendict/config");
    {
        QProcess first;
        if (!start(first)) {
            f.problem = QStringLiteral("did not start");
            return f;
        }
        const qint64 giveUp = MonotonicNs() + 30 * qint64(1000000000);
        while (!QFileInfo::exists(config) && MonotonicNs() < giveUp && first.state() == QProcess::Running)
            QThread::msleep(100);
        if (first.state() != QProcess::Running && !QFileInfo::exists(config)) {
            // It hands over to a GoldenDict of this user that runs already, and ends.
            f.problem = QStringLiteral("ended at once (another GoldenDict running?)");
            return f;
        }
        QThread::msleep(500);
        stopProcess(first);
    }
    QFile file(config);
    if (!file.open(QIODevice::ReadOnly)) {
        f.problem = QStringLiteral("wrote no configuration");
        return f;
    }
    QByteArray xml = file.readAll();
    file.close();
    xml.replace("<paths/>", "<paths><path recursive=\"0\">" + dictd.toHtmlEscaped().toUtf8() + "</path></paths>");
    xml.replace("enabled=\"1\"", "enabled=\"0\""); // no online source
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml) != xml.size()) {
        f.problem = QStringLiteral("configuration not written");
        return f;
    }
    file.close();
    {
        QProcess indexing;
        if (!start(indexing))
            return f;
        const int pid = int(indexing.processId());
        waitForCpuRest([pid] { return processTree(pid); }, 3000, 300000);
        stopProcess(indexing);
    }
    QProcess gd;
    if (!start(gd))
        return f;
    const int pid = int(gd.processId());
    unsigned long window = 0;
    const qint64 giveUp = MonotonicNs() + 30 * qint64(1000000000);
    while (!window && MonotonicNs() < giveUp) {
        QThread::msleep(100);
        window = x.FindWindow(pid);
    }
    if (!window || !x.WatchDamage(x.Root())) {
        f.problem = QStringLiteral("no window");
        stopProcess(gd);
        return f;
    }
    waitForCpuRest([pid] { return processTree(pid); }, 2000, 60000);
    // Its translate line in its first-start layout: in the tool bar, left.
    const QRect win = x.WindowRect(window);
    const QPoint line = win.topLeft() + QPoint(150, 40);
    x.Click(window, 150, 40);
    const auto settle = [&](int quietMs, int maxMs) {
        const qint64 until = MonotonicNs() + qint64(maxMs) * 1000000;
        qint64 quietFrom = MonotonicNs();
        while (MonotonicNs() < until) {
            const qint64 left = quietFrom + qint64(quietMs) * 1000000 - MonotonicNs();
            if (left <= 0)
                return;
            for (const XSession::Damage &d : x.WaitDamage(int(left / 1000000) + 1)) {
                if (d.rect.height() > 30 || d.rect.top() > line.y() + 12) // not the line's blinking caret
                    quietFrom = d.atNs;
            }
        }
    };
    settle(500, 3000);
    f.idleDirty = treeRollupMiB(pid, "Private_Dirty");
    f.idleAnon = treeRollupMiB(pid, "Anonymous");
    QList<double> result, echo;
    const double cpu0 = cpuSeconds(processTree(pid));
    for (qsizetype wi = 0; wi < words.size(); ++wi) {
        const QString &word = words.at(wi);
        if (!x.MapCharacters(word))
            continue;
        settle(100, 1000);
        if (wi > 0) {
            x.SelectAll();
            settle(100, 1000);
        }
        for (int k = 0; k < word.size(); ++k) {
            double echoMs = -1, resultMs = -1;
            const qint64 t0 = MonotonicNs();
            x.TypeChar(word.at(k));
            const qint64 until = t0 + 2 * qint64(1000000000);
            while (resultMs < 0 && MonotonicNs() < until) {
                for (const XSession::Damage &d : x.WaitDamage(int((until - MonotonicNs()) / 1000000) + 1)) {
                    const double ms = double(d.atNs - t0) / 1e6;
                    if (echoMs < 0 && d.rect.top() <= line.y() && d.rect.bottom() >= line.y() && d.rect.height() <= 30)
                        echoMs = ms;
                    if (resultMs < 0 && d.rect.top() > line.y() + 12)
                        resultMs = ms;
                }
            }
            ++f.keys;
            if (resultMs >= 0)
                result << resultMs;
            else
                ++f.keysWithoutResult;
            if (echoMs >= 0)
                echo << echoMs;
            settle(k + 1 == word.size() ? 1000 : 80, k + 1 == word.size() ? 2500 : 1000);
        }
        if (wi + 1 == cpuWords)
            f.cpu100 = cpuSeconds(processTree(pid)) - cpu0;
    }
    stopProcess(gd);
    f.ran = true;
    f.resultMedian = median(result);
    f.echoMedian = median(echo);
    return f;
}

// The median time of `runs` runs of a command, in ms (-1 when it fails).
double commandMs(const QString &exe, const QStringList &args, const QProcessEnvironment &env, int runs)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        const qint64 t0 = MonotonicNs();
        p.start(exe, args);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        ms << double(MonotonicNs() - t0) / 1e6;
    }
    return median(ms);
}

void benchPaint(const BenchContext &ctx)
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--data"));
    if (at < 0 || at + 1 >= args.size()) {
        report(QStringLiteral("paint.needs_data"), 1, QStringLiteral("error (zndbench paint --data DATA)"));
        return;
    }
    const QString source = args.at(at + 1);
    const QString data = ctx.workDir + QStringLiteral("/data");
    if (!QFileInfo::exists(source + QStringLiteral("/znddict.znd")) || !copyInstallation(source, data)) {
        report(QStringLiteral("paint.no_installation"), 1, QStringLiteral("error"));
        return;
    }
    ::sync();

    // The X server: the one of $DISPLAY, else an Xvfb of our own.
    QByteArray display = qgetenv("DISPLAY");
    QProcess xvfb;
    if (display.isEmpty()) {
        const int n = freeDisplay();
        display = ":" + QByteArray::number(n);
        xvfb.start(QStringLiteral("Xvfb"), {QString::fromLatin1(display), QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (n < 0 || !xvfb.waitForStarted(5000)) {
            report(QStringLiteral("paint.no_x_server"), 1, QStringLiteral("error (Xvfb did not start)"));
            return;
        }
        for (int i = 0; i < 100 && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i)
            QThread::msleep(50);
    }
    XSession x;
    if (!x.Open(display)) {
        report(QStringLiteral("paint.no_x_server"), 1, QStringLiteral("error (%1)").arg(x.LastError()));
        return;
    }

    StandIn standIn;
    const QString runtime = ctx.workDir + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    ::chmod(runtime.toLocal8Bit().constData(), 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ZNDDICT_DATA"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), ctx.workDir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // "areas:" comes from znd.app; whether a key changed the page ("typed: page kept") from znd.lookup.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("znd.app.debug=true;znd.lookup.debug=true"));
    for (const char *var : {"ZNDDICT_GOOGLE_URL", "ZNDDICT_LIBRE_URL", "ZNDDICT_WEBSITE_URL", "ZNDDICT_DOWNLOAD_URL",
                            "ZNDDICT_CLOUD_URL"})
        env.insert(QString::fromLatin1(var), standIn.Base());
    if (::geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    const auto start = [&](QProcess &p) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.setReadChannel(QProcess::StandardError); // what waitForReadyRead waits for
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ZNDDict"), {});
        return p.waitForStarted(10000);
    };
    // A first start, as every user's is once: it leaves what a later start keeps (the
    // languages that have a voice). The figures are of the start after it.
    {
        QProcess first;
        if (!start(first)) {
            report(QStringLiteral("paint.program_not_started"), 1, QStringLiteral("error"));
            return;
        }
        QByteArray said;
        const qint64 giveUp = MonotonicNs() + 30 * qint64(1000000000);
        while (!said.contains("speech voices:") && MonotonicNs() < giveUp && first.state() == QProcess::Running) {
            first.waitForReadyRead(100);
            said += first.readAllStandardError();
        }
        first.terminate();
        if (!first.waitForFinished(5000)) {
            first.kill();
            first.waitForFinished(5000);
        }
    }
    QProcess program;
    if (!start(program)) {
        report(QStringLiteral("paint.program_not_started"), 1, QStringLiteral("error"));
        return;
    }
    const auto stop = [&] {
        stopProcess(program);
        x.Close();
        stopProcess(xvfb);
    };

    // The window, then the areas it reports on its diagnostics.
    unsigned long window = 0;
    Areas areas;
    QByteArray diag;
    static const QRegularExpression areasLine(QStringLiteral("areas: input=(\\S+) list=(\\S+) page=(\\S+)"));
    const qint64 giveUp = MonotonicNs() + 60 * qint64(1000000000);
    while ((!window || !areas.valid()) && MonotonicNs() < giveUp && program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        diag += program.readAllStandardError();
        if (const auto m = areasLine.match(QString::fromUtf8(diag)); m.hasMatch())
            areas = {parseRect(m.captured(1)), parseRect(m.captured(2)), parseRect(m.captured(3))};
        if (!window)
            window = x.FindWindow(program.processId());
    }
    if (!window || !areas.valid() || !x.WatchDamage(window)) {
        report(QStringLiteral("paint.window_not_found"), 1, QStringLiteral("error"));
        stop();
        return;
    }
    const int pid = int(program.processId());
    // Drains the program's diagnostics (a full pipe would block it) and waits until it has
    // drawn nothing for `quietMs`, at most `maxMs`.
    // The input's blinking cursor does not count.
    const auto settle = [&](int quietMs, int maxMs) {
        const qint64 until = MonotonicNs() + qint64(maxMs) * 1000000;
        qint64 quietFrom = MonotonicNs();
        while (MonotonicNs() < until) {
            program.readAllStandardError();
            const qint64 left = quietFrom + qint64(quietMs) * 1000000 - MonotonicNs();
            if (left <= 0)
                return;
            for (const XSession::Damage &d : x.WaitDamage(int(left / 1000000) + 1)) {
                if (!areas.input.contains(d.rect))
                    quietFrom = d.atNs;
            }
        }
    };
    settle(1500, 30000); // the start page loaded and drawn
    x.Click(window, areas.input.center().x(), areas.input.center().y());
    settle(300, 3000);
    report(QStringLiteral("paint.idle_private_dirty_mib"), rollupMiB(pid, "Private_Dirty"), QStringLiteral("MiB (the window's process)"));
    report(QStringLiteral("paint.idle_anonymous_mib"), rollupMiB(pid, "Anonymous"), QStringLiteral("MiB (the window's process)"));
    const double treeDirty = treeRollupMiB(pid, "Private_Dirty"), treeAnon = treeRollupMiB(pid, "Anonymous");
    report(QStringLiteral("paint.idle_tree_private_dirty_mib"), treeDirty, QStringLiteral("MiB (with the web engine's processes)"));
    report(QStringLiteral("paint.idle_tree_anonymous_mib"), treeAnon, QStringLiteral("MiB (with the web engine's processes)"));

    QStringList words;
    for (const char *w : kEnglish)
        words << QString::fromUtf8(w);
    const qsizetype englishCount = words.size();
    for (const char *w : kArabic)
        words << QString::fromUtf8(w);
    for (const char *w : kChinese)
        words << QString::fromUtf8(w);
    // `--words N`: only the first N (a shorter run to try something).
    if (const qsizetype n = args.indexOf(QStringLiteral("--words")); n > 0 && n + 1 < args.size())
        words = words.mid(0, args.at(n + 1).toInt());

    QList<KeySample> keys;
    QList<double> lastKeyPage;
    int unmapped = 0;
    const double cpu0 = cpuSeconds(processTree(pid));
    const double read0 = storageReadMiB(processTree(pid));
    double cpu100 = 0;
    for (qsizetype wi = 0; wi < words.size(); ++wi) {
        const QString &word = words.at(wi);
        if (!x.MapCharacters(word)) {
            ++unmapped;
            continue;
        }
        settle(100, 1000); // the program has taken in the new key map
        if (wi > 0) {
            x.SelectAll(); // the next word types over this one, as after selecting it
            settle(100, 1000);
        }
        for (int k = 0; k < word.size(); ++k) {
            KeySample s;
            s.word = word;
            s.key = k + 1;
            const qint64 t0 = MonotonicNs();
            x.TypeChar(word.at(k));
            qint64 until = t0 + 2 * qint64(1000000000);
            // Every drawing until the page has drawn (or 2 s): the first in each area counts.
            // A key that keeps the page (whi, whic: the list keeps "which" on top) has no
            // page to draw: once the program says so, only its echo and list are waited for.
            QByteArray said;
            while (s.pageMs < 0 && MonotonicNs() < until) {
                if (!s.pageKept) {
                    program.waitForReadyRead(0);
                    said += program.readAllStandardError();
                    if (said.contains("typed: page kept")) {
                        s.pageKept = true;
                        until = std::min(until, MonotonicNs() + 300 * qint64(1000000));
                    }
                }
                if (s.pageKept && s.echoMs >= 0 && s.listMs >= 0)
                    break;
                for (const XSession::Damage &d : x.WaitDamage(int(std::min<qint64>(5, (until - MonotonicNs()) / 1000000 + 1)))) {
                    const double ms = double(d.atNs - t0) / 1e6;
                    if (s.echoMs < 0 && d.rect.intersects(areas.input))
                        s.echoMs = ms;
                    if (s.listMs < 0 && d.rect.intersects(areas.list))
                        s.listMs = ms;
                    if (s.pageMs < 0 && d.rect.intersects(areas.page))
                        s.pageMs = ms;
                }
            }
            if (s.pageKept)
                s.pageMs = -1; // a drawing then is not this key's page (the blinking caret, a late block)
            keys.append(s);
            if (k + 1 == word.size() && s.pageMs >= 0)
                lastKeyPage << s.pageMs;
            // A typist's pace after a letter; after the last one, time for the online block.
            settle(k + 1 == word.size() ? 1000 : 80, k + 1 == word.size() ? 2500 : 1000);
        }
        if (wi + 1 == 100)
            cpu100 = cpuSeconds(processTree(pid)) - cpu0;
    }
    const double readWhileTyping = storageReadMiB(processTree(pid)) - read0;
    stopProcess(program);

    // The peers on the same dictionaries, where they are installed (not needed in CI):
    // GoldenDict typed the same words, sdcv beside `zndtool lookup --page`.
    const QString goldendict = QStandardPaths::findExecutable(QStringLiteral("goldendict"));
    const QString sdcv = QStandardPaths::findExecutable(QStringLiteral("sdcv"));
    PeerDicts peers;
    if (!goldendict.isEmpty() || !sdcv.isEmpty())
        peers = WritePeerDicts(data, ctx.workDir + QStringLiteral("/peers"));
    PeerFigures gd;
    if (!goldendict.isEmpty() && !peers.dictdDir.isEmpty())
        gd = runGoldenDict(x, display, goldendict, ctx.workDir + QStringLiteral("/goldendict"), peers.dictdDir, words, 100);
    x.Close();
    stopProcess(xvfb);

    QList<double> page, list, echo;
    KeySample worst;
    int failures = 0, kept = 0;
    QStringList failed, keptKeys;
    for (const KeySample &s : std::as_const(keys)) {
        if (s.pageKept) {
            ++kept;
            if (keptKeys.size() < 8)
                keptKeys << QStringLiteral("\"%1\"").arg(s.word.left(s.key));
        } else if (s.pageMs < 0) {
            ++failures;
            if (failed.size() < 8)
                failed << QStringLiteral("\"%1\"").arg(s.word.left(s.key));
        } else {
            page << s.pageMs;
            if (s.pageMs > worst.pageMs)
                worst = s;
        }
        if (s.listMs >= 0)
            list << s.listMs;
        if (s.echoMs >= 0)
            echo << s.echoMs;
    }
    report(QStringLiteral("paint.words"), words.size() - unmapped,
           QStringLiteral("words (the first %1 English)").arg(std::min(englishCount, words.size())));
    report(QStringLiteral("paint.keys"), keys.size(), QStringLiteral("keystrokes"));
    report(QStringLiteral("paint.page_median"), median(page), QStringLiteral("ms"));
    report(QStringLiteral("paint.page_p90"), percentile(page, 0.9), QStringLiteral("ms"));
    report(QStringLiteral("paint.page_p99"), percentile(page, 0.99), QStringLiteral("ms"));
    report(QStringLiteral("paint.page_worst"), worst.pageMs,
           QStringLiteral("ms (word \"%1\", key %2 \"%3\")").arg(worst.word).arg(worst.key).arg(worst.word.left(worst.key)));
    report(QStringLiteral("paint.page_failures"), failures,
           QStringLiteral("keys without a page drawn within 2 s") + (failed.isEmpty() ? QString() : QStringLiteral(": ") + failed.join(QStringLiteral(", "))));
    report(QStringLiteral("paint.same_page_keys"), kept,
           QStringLiteral("keys that left the page as it was (not in the page figures)")
               + (keptKeys.isEmpty() ? QString() : QStringLiteral(": ") + keptKeys.join(QStringLiteral(", "))));
    report(QStringLiteral("paint.last_key_page_median"), median(lastKeyPage), QStringLiteral("ms"));
    report(QStringLiteral("paint.list_median"), median(list), QStringLiteral("ms"));
    report(QStringLiteral("paint.echo_median"), median(echo), QStringLiteral("ms"));
    report(QStringLiteral("paint.cpu_100_s"), cpu100, QStringLiteral("CPU-s (the tree, the first 100 English words)"));
    report(QStringLiteral("paint.storage_read_mib"), readWhileTyping, QStringLiteral("MiB read from storage while typing"));
    if (unmapped > 0)
        report(QStringLiteral("paint.words_not_typed"), unmapped, QStringLiteral("words (no spare key code)"));

    if (gd.ran) {
        const double ourPage = median(page);
        report(QStringLiteral("paint.goldendict_result_median"), gd.resultMedian,
               QStringLiteral("ms (its word list under the translate line; %1 of %2 keys without one)")
                   .arg(gd.keysWithoutResult)
                   .arg(gd.keys));
        report(QStringLiteral("paint.goldendict_echo_median"), gd.echoMedian, QStringLiteral("ms"));
        report(QStringLiteral("paint.goldendict_cpu_100_s"), gd.cpu100, QStringLiteral("CPU-s (the first 100 English words)"));
        report(QStringLiteral("paint.goldendict_idle_private_dirty_mib"), gd.idleDirty, QStringLiteral("MiB"));
        report(QStringLiteral("paint.goldendict_idle_anonymous_mib"), gd.idleAnon, QStringLiteral("MiB"));
        if (gd.resultMedian > 0)
            report(QStringLiteral("paint.ratio_page_to_goldendict"), ourPage / gd.resultMedian,
                   QStringLiteral("x (our page against its result area, medians)"));
        if (gd.cpu100 > 0)
            report(QStringLiteral("paint.ratio_cpu_100_to_goldendict"), cpu100 / gd.cpu100, QStringLiteral("x (goal 2)"));
        if (gd.idleDirty > 0 && gd.idleAnon > 0) {
            report(QStringLiteral("paint.ratio_idle_private_dirty_to_goldendict"), treeDirty / gd.idleDirty,
                   QStringLiteral("x (the trees; goal 1.3)"));
            report(QStringLiteral("paint.ratio_idle_anonymous_to_goldendict"), treeAnon / gd.idleAnon,
                   QStringLiteral("x (the trees; goal 1.3)"));
        }
    } else if (!goldendict.isEmpty()) {
        report(QStringLiteral("paint.goldendict_not_run"), 1, gd.problem);
    }
    if (!sdcv.isEmpty() && !peers.stardictDir.isEmpty()) {
        // Each word looked up as a new process, as at a shell: the median of 5 runs each.
        const QString zndtool = QCoreApplication::applicationDirPath() + QStringLiteral("/zndtool");
        QList<double> ours, theirs;
        for (const QString &w : words.mid(0, 20)) {
            ours << commandMs(zndtool, {QStringLiteral("lookup"), data, w, QStringLiteral("--page")}, env, 5);
            theirs << commandMs(sdcv, {QStringLiteral("-n"), QStringLiteral("-x"), QStringLiteral("-0"), QStringLiteral("-2"),
                                       peers.stardictDir, w},
                                env, 5);
        }
        const double o = median(ours), t = median(theirs);
        report(QStringLiteral("paint.lookup_page_ms"), o, QStringLiteral("ms (zndtool lookup DATA WORD --page, 20 words)"));
        report(QStringLiteral("paint.sdcv_ms"), t, QStringLiteral("ms (sdcv -n WORD, the same dictionaries as StarDict files)"));
        if (t > 0)
            report(QStringLiteral("paint.ratio_lookup_page_to_sdcv"), o / t, QStringLiteral("x (goal 1.5)"));
    }
}

ZndBenchRegistrar reg{"paint", benchPaint};
} // namespace

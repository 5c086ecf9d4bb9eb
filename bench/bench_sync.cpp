// The online data: the start of the main window with the service unreachable or silent
// against a start without any refresh, and one synchronisation of 5,000 notebook rows
// and 1,000 personal words against a local zndcloud, with a change on both sides (a
// download, a three-way merge, an upload and the saving of list and base).
#include "bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPointer>
#include <QSettings>
#include <QWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTest>

#include <memory>

#include "appconfig.h"
#include "maindialog.h"
#include "dbschema.h"
#include "servercontroller.h"
#include "serverrefresh.h"
#include "syncjobs.h"
#include "myword.h"
#include "notebook.h"

using namespace Qt::StringLiterals;

namespace {
void pointAt(const QString &base)
{
    qputenv("ZNDDICT_CLOUD_URL", base.toUtf8());
    qputenv("ZNDDICT_WEBSITE_URL", base.toUtf8());
}

// Records when a window is first exposed (on screen and drawable), whatever runs later in
// the same event loop turn: the refresh's requests wait in nested loops, so anything that
// waits for the expose from outside them would count their wait too.
class ExposeWatch : public QObject
{
    Q_OBJECT
public:
    explicit ExposeWatch(const QElapsedTimer &clock)
        : m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~ExposeWatch() override { qApp->removeEventFilter(this); }
    void watch(QWidget *widget) { m_pWidget = widget; }
    double exposedMs() const { return m_dExposedMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window counts as exposed before its expose event is delivered.
        if (event->type() == QEvent::Expose && m_dExposedMs < 0 && m_pWidget && m_pWidget->windowHandle() == watched
            && m_pWidget->windowHandle()->isExposed())
            m_dExposedMs = double(m_clock.nsecsElapsed()) / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
    QPointer<QWidget> m_pWidget;
    double m_dExposedMs = -1;
};

// Construction to the window's first expose. The window then stays until its refresh is
// over (bounded by the request time limit), so that runs do not overlap.
double windowExposedMs(bool refreshes)
{
    QElapsedTimer t;
    ExposeWatch watch(t);
    t.start();
    auto w = std::make_unique<CMainDialog>();
    if (w->Server())
        w->Server()->Refresh()->SetAutoStart(refreshes);
    watch.watch(w.get());
    w->show();
    QElapsedTimer limit;
    limit.start();
    while (watch.exposedMs() < 0 && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Let a refresh under way end before the window goes.
    const double ms = watch.exposedMs();
    const CServerRefresh *refresh = w->Server() ? w->Server()->Refresh() : nullptr;
    while (refreshes && refresh && refresh->RefreshCount() == 0 && limit.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return ms;
}

void benchStart(const BenchContext &ctx)
{
    qputenv("ZNDDICT_DATA", ctx.workDir.toUtf8());
    qputenv("XDG_CONFIG_HOME", (ctx.workDir + u"/config"_s).toUtf8());
    {
        // A short request limit keeps the silent runs short; the window must not wait for it.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s);
        s.setValue(u"Net/TransferTimeout"_s, 2000);
    }
    QTcpServer silent; // accepts and never answers
    silent.listen(QHostAddress::LocalHost, 0);
    const QString silentBase = u"http://127.0.0.1:%1"_s.arg(silent.serverPort());
    windowExposedMs(false); // warm-up: the first web view starts QtWebEngine

    // The three starts take turns, each first in a third of the rounds, so that neither a
    // change in the machine's load nor the window before favours one.
    QList<double> none, unreachable, quiet;
    for (int i = 0; i < 9; ++i) {
        for (int k = 0; k < 3; ++k) {
            switch ((i + k) % 3) {
            case 0:
                pointAt(u"http://127.0.0.1:9"_s);
                none << windowExposedMs(false);
                break;
            case 1:
                pointAt(u"http://127.0.0.1:9"_s);
                unreachable << windowExposedMs(true);
                break;
            default:
                pointAt(silentBase);
                quiet << windowExposedMs(true);
                break;
            }
        }
    }
    const double n = median(none), u = median(unreachable), s = median(quiet);
    report(u"net.start_exposed_no_refresh"_s, n, u"ms"_s);
    report(u"net.start_exposed_unreachable"_s, u, u"ms"_s);
    report(u"net.start_exposed_silent"_s, s, u"ms"_s);
    report(u"net.start_unreachable_ratio"_s, u / n, u"x"_s);
    report(u"net.start_silent_ratio"_s, s / n, u"x"_s);
}

// Runs a server job to its end (bounded by the request time limits).
void runToEnd(CSyncData &job)
{
    QEventLoop loop;
    QObject::connect(&job, &CSyncData::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    job.Run();
    if (job.IsRunning())
        loop.exec();
}

void benchSync(const BenchContext &ctx)
{
    const QString bin = QCoreApplication::applicationDirPath() + u"/zndcloud"_s;
    QProcess cloud;
    cloud.start(bin, {u"serve"_s, u"--listen"_s, u"127.0.0.1:0"_s, u"--data"_s, ctx.workDir + u"/cloud"_s, u"--quiet"_s});
    QByteArray line;
    while (cloud.waitForReadyRead(20000) && !(line += cloud.readAllStandardOutput()).contains('\n')) {
    }
    const qsizetype at = line.indexOf("listening on ");
    if (at < 0) {
        report(u"net.sync_cloud_not_started"_s, 1, u"error"_s);
        return;
    }
    const QString base = QString::fromLatin1(line.mid(at + 13, line.indexOf(' ', at + 13) - at - 13));

    QSqlDatabase db = QSqlDatabase::contains() ? QSqlDatabase::database() : QSqlDatabase::addDatabase(u"QSQLITE"_s);
    // Two installations of the device: this one (timed) and another one that changes the
    // service's list between the timed runs.
    const auto use = [&db, &ctx](const QString &name) {
        db.close();
        db.setDatabaseName(ctx.workDir + u'/' + name);
        return db.open() && EnsureDatabaseSchema(db) == 0;
    };
    if (!use(u"sync.znd"_s)) {
        report(u"net.sync_db_failed"_s, 1, u"error"_s);
        return;
    }
    QVector<NotebookItem> notes;
    for (int i = 0; i < 5000; ++i) {
        NotebookItem n;
        n.type = i % 3 ? NotebookNewWord : NotebookMissedWord;
        n.word = (i % 2 ? u"كلمة%1"_s : u"词语%1"_s).arg(i);
        n.desc = u"meaning %1 معنى 意思"_s.arg(i);
        notes << n;
    }
    QVector<DictItem> words;
    for (int i = 0; i < 1000; ++i) {
        DictItem w;
        w.word = u"word%1"_s.arg(i);
        w.desc = u"desc %1 وصف 描述"_s.arg(i);
        w.example = u"example %1"_s.arg(i);
        words << w;
    }
    (void)CNotebook::Instance()->SaveAll(notes);
    (void)CMyWord::Instance()->SaveAll(words);
    CAppConfig *config = CAppConfig::Instance();
    config->m_strDeviceID = u"ZNDPC_BENCH00000001"_s;
    ServerContext sc;
    sc.cloudBase = sc.websiteBase = base;
    sc.deviceId = config->m_strDeviceID;
    {
        CRegisterDevice registration;
        registration.SetContext(sc);
        runToEnd(registration);
        sc.token = registration.m_strContent;
    }
    const auto sync = [&sc] {
        CSyncNotebook nb;
        nb.SetContext(sc);
        runToEnd(nb);
        CSyncMyWord mw;
        mw.SetContext(sc);
        runToEnd(mw);
        return nb.LastStatus() == 0 && mw.LastStatus() == 0 && nb.LastProblem().isEmpty()
               && mw.LastProblem().isEmpty();
    };
    const auto change = [](const QString &tag, int i) {
        NotebookItem n;
        n.type = NotebookNewWord;
        n.word = u"%1 %2"_s.arg(tag).arg(i);
        CNotebook::Instance()->AddItem(n);
        DictItem w;
        w.word = n.word;
        w.desc = u"added"_s;
        CMyWord::Instance()->AddWord(w);
    };
    bool ok = sync() && use(u"other.znd"_s) && sync(); // the other one takes the lists

    QList<double> samples;
    for (int i = 0; ok && i < 5; ++i) {
        ok = use(u"other.znd"_s);
        change(u"other"_s, i);
        ok = ok && sync() && use(u"sync.znd"_s);
        change(u"here"_s, i);
        QElapsedTimer t;
        t.start();
        ok = ok && sync();
        samples << double(t.nsecsElapsed()) / 1e6;
        QVector<NotebookItem> now;
        CNotebook::Instance()->GetItems(NotebookAllSynced, now);
        if (now.size() != 5000 + 2 * (i + 1))
            ok = false;
    }
    if (!ok)
        report(u"net.sync_merge_failed"_s, 1, u"error"_s);
    else
        report(u"net.sync_merge_5000_1000"_s, median(samples), u"ms"_s);
    db.close();
    cloud.terminate();
    cloud.waitForFinished(10000);
}

ZndBenchRegistrar regStart{"start", benchStart};
ZndBenchRegistrar regSync{"sync", benchSync};
} // namespace

#include "bench_sync.moc"

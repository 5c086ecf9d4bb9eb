// The cloud service under load: real zndcloud processes on loopback, 1,000 simulated
// devices, 64 at a time, each registering, uploading a 200-word notebook and a 50-word
// personal list, asking both sync times and downloading both lists. Every download is
// compared with what was uploaded. On SQLite with one process, then on PostgreSQL (a
// cluster started for the run) with one and with two processes on one database.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "bench.h"
#include "server/pgcluster.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kDevices = 1000;
constexpr int kLanes = 64;
constexpr int kNotebookWords = 200;
constexpr int kMyWords = 50;

// Fixed thread counts, so that runs compare: the load generator's threads (as many as the two
// processes of the PostgreSQL run have workers, so that it does not set their pace) and each server
// process's worker threads (ZNDBENCH_CLOUD_CLIENT_THREADS, ZNDBENCH_CLOUD_SERVER_THREADS).
int envCount(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? qMin(n, 64) : fallback;
}
int clientThreads()
{
    static const int n = envCount("ZNDBENCH_CLOUD_CLIENT_THREADS", 8);
    return n;
}
int serverThreads()
{
    static const int n = envCount("ZNDBENCH_CLOUD_SERVER_THREADS", 4);
    return n;
}

// The machine's load over the last minute, from /proc/loadavg.
double loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// CPU time of this process so far (user and system), in seconds.
double ownCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

enum Kind { Register, Upload, SyncTime, Download, KindCount };
const char *const kindNames[KindCount] = {"register", "upload", "synctime", "download"};

struct Device
{
    QByteArray id;
    QByteArray token;
    QJsonArray notebook;
    QJsonArray mywords;
    QByteArray notebookBody;
    QByteArray mywordBody;
    // The download replies, compared with what was uploaded after the run, so that the load
    // generator does no parsing while it measures.
    QByteArray notebookReply;
    QByteArray mywordReply;
    bool uploadFailed[2] = {false, false};
};

QJsonArray makeNotebook(int d)
{
    static const QStringList stems{u"كتاب"_s, u"学习"_s, u"library"_s, u"مدرسة"_s, u"汉字"_s, u"word"_s};
    QJsonArray a;
    for (int i = 0; i < kNotebookWords; ++i)
        a.append(QJsonObject{{u"type"_s, 2 + i % 2},
                             {u"word"_s, u"%1%2_%3"_s.arg(stems.at(i % stems.size())).arg(d).arg(i)},
                             {u"desc"_s, u"meaning %1 · المعنى · 意思"_s.arg(i)}});
    return a;
}

QJsonArray makeMyWords(int d)
{
    QJsonArray a;
    for (int i = 0; i < kMyWords; ++i)
        a.append(QJsonObject{{u"word"_s, u"كلمة%1_%2"_s.arg(d).arg(i)},
                             {u"desc"_s, u"my meaning %1 我的"_s.arg(i)},
                             {u"kind"_s, u"n."_s},
                             {u"phonetic"_s, u"kalima"_s},
                             {u"synonym"_s, u"لفظ"_s},
                             {u"comment"_s, QString()},
                             {u"example"_s, u"هذه كلمة %1"_s.arg(i)}});
    return a;
}

QByteArray uploadBody(const QString &key, const QJsonArray &rows)
{
    return "data=" + QJsonDocument(QJsonObject{{key, rows}}).toJson(QJsonDocument::Compact).toBase64();
}

struct Results
{
    QList<double> all;
    QList<double> byKind[KindCount];
    qint64 rowsLost = 0;
    int errors = 0;
    double seconds = 0;
};

// One client connection per lane and server, HTTP/1.1 keep-alive, one request at a time.
class LoadRun : public QObject
{
public:
    LoadRun(std::vector<Device> *devices, const QList<QUrl> &servers, Results *results, int lanes,
            std::atomic<int> *next)
        : m_devices(devices)
        , m_servers(servers)
        , m_results(results)
        , m_nLanes(lanes)
        , m_next(next)
    {
    }

    bool run()
    {
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        m_loop = &loop;
        m_lanes.resize(m_nLanes);
        for (int i = 0; i < m_nLanes; ++i) {
            Lane &lane = m_lanes[i];
            for (const QUrl &s : m_servers) {
                auto socket = std::make_unique<QTcpSocket>();
                socket->connectToHost(s.host(), quint16(s.port()));
                if (!socket->waitForConnected(5000))
                    return false;
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connect(socket.get(), &QTcpSocket::readyRead, this, [this, i] { onReadyRead(i); });
                lane.sockets.push_back(std::move(socket));
            }
        }
        for (int i = 0; i < m_nLanes; ++i)
            nextDevice(i);
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        if (m_active > 0)
            loop.exec();
        m_results->seconds = double(wall.nsecsElapsed()) / 1e9;
        return m_active == 0;
    }

private:
    struct Lane
    {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        int device = -1;
        int step = 0;
        int server = 0;
        QByteArray buffer;
        QElapsedTimer timer;
    };

    void nextDevice(int i)
    {
        Lane &lane = m_lanes[i];
        const int device = m_next->fetch_add(1);
        if (device >= int(m_devices->size())) {
            lane.device = -1;
            if (m_active == 0)
                m_loop->quit();
            return;
        }
        ++m_active;
        lane.device = device;
        lane.step = 0;
        send(i);
    }

    void send(int i)
    {
        Lane &lane = m_lanes[i];
        const Device &d = (*m_devices)[lane.device];
        // With two processes, consecutive requests of a device alternate between them:
        // a list uploaded through one is downloaded through the other.
        lane.server = (lane.device + lane.step) % int(m_servers.size());
        QByteArray head;
        QByteArray body;
        const QByteArray nb = "/sync_notebook_json.php?deviceid=" + d.id + "&act=";
        const QByteArray mw = "/sync_myword_json.php?deviceid=" + d.id + "&act=";
        switch (lane.step) {
        case 0: head = "GET /autoregister.php?devicetype=10&deviceid=" + d.id + "&version=3"; break;
        case 1: head = "POST " + nb + "syncdata"; body = d.notebookBody; break;
        case 2: head = "POST " + mw + "syncdata"; body = d.mywordBody; break;
        case 3: head = "GET " + nb + "getsynctime"; break;
        case 4: head = "GET " + mw + "getsynctime"; break;
        case 5: head = "GET " + nb + "getnotebook"; break;
        default: head = "GET " + mw + "getmyword"; break;
        }
        QByteArray request = head + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!d.token.isEmpty())
            request += "X-Device-Token: " + d.token + "\r\n";
        if (!body.isEmpty())
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\n";
        request += "\r\n" + body;
        lane.buffer.clear();
        lane.timer.start();
        lane.sockets[lane.server]->write(request);
    }

    static Kind kindOf(int step)
    {
        switch (step) {
        case 0: return Register;
        case 1: case 2: return Upload;
        case 3: case 4: return SyncTime;
        default: return Download;
        }
    }

    void onReadyRead(int i)
    {
        Lane &lane = m_lanes[i];
        if (lane.device < 0)
            return;
        lane.buffer += lane.sockets[lane.server]->readAll();
        const qsizetype headEnd = lane.buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = lane.buffer.left(headEnd).toLower();
        const qsizetype at = head.indexOf("content-length:");
        const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        if (lane.buffer.size() < headEnd + 4 + length)
            return;
        const double ms = double(lane.timer.nsecsElapsed()) / 1e6;
        const QByteArray body = lane.buffer.mid(headEnd + 4, length);
        const bool ok = lane.buffer.startsWith("HTTP/1.1 200");
        m_results->all.append(ms);
        m_results->byKind[kindOf(lane.step)].append(ms);
        Device &d = (*m_devices)[lane.device];
        if (!ok) {
            ++m_results->errors;
        } else if (lane.step == 0) {
            d.token = QJsonDocument::fromJson(body).object().value(u"token"_s).toString().toLatin1();
        } else if (lane.step >= 5) {
            (lane.step == 5 ? d.notebookReply : d.mywordReply) = body;
        }
        if (!ok && lane.step >= 1 && lane.step <= 2)
            d.uploadFailed[lane.step - 1] = true;
        if (++lane.step < 7) {
            send(i);
            return;
        }
        --m_active;
        nextDevice(i);
    }

    std::vector<Device> *m_devices;
    QList<QUrl> m_servers;
    Results *m_results;
    std::vector<Lane> m_lanes;
    QEventLoop *m_loop = nullptr;
    int m_nLanes;
    std::atomic<int> *m_next;
    int m_active = 0;
};

class ServerProcess
{
public:
    ~ServerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool start(const QStringList &args)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + u"/zndcloud"_s);
        // Every device of the load registers from 127.0.0.1: no limit per address here.
        m_process.setArguments(QStringList{u"serve"_s, u"--listen"_s, u"127.0.0.1:0"_s, u"--threads"_s,
                                           QString::number(serverThreads()), u"--register-rate"_s, u"1000000000"_s,
                                           u"--max-per-address"_s, u"100000"_s} + args);
        // The request log; ZNDBENCH_CLOUD_LOG=DIR keeps it there.
        static int serial = 0;
        const QString logDir = qEnvironmentVariable("ZNDBENCH_CLOUD_LOG");
        m_process.setStandardErrorFile(logDir.isEmpty() ? QProcess::nullDevice()
                                                        : u"%1/zndcloud-%2.log"_s.arg(logDir).arg(++serial));
        m_process.start();
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(30000))
            line += m_process.readAllStandardOutput();
        const qsizetype at = line.indexOf("http://");
        if (at < 0)
            return false;
        m_url = QUrl(QString::fromLatin1(line.mid(at, line.indexOf(' ', at) - at)));
        return m_url.isValid();
    }
    QUrl url() const { return m_url; }
    // CPU time the process has used so far (user and system), from /proc.
    double cpuSeconds() const
    {
        QFile stat(u"/proc/%1/stat"_s.arg(m_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // After the name: state is field 3, utime 14 and stime 15.
        return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
    }

private:
    QProcess m_process;
    QUrl m_url;
};

std::vector<Device> makeDevices(const QString &scenario)
{
    std::vector<Device> devices(kDevices);
    for (int d = 0; d < kDevices; ++d) {
        Device &dev = devices[d];
        dev.id = u"BENCH_%1_%2"_s.arg(scenario).arg(d).toLatin1();
        dev.notebook = makeNotebook(d);
        dev.mywords = makeMyWords(d);
        dev.notebookBody = uploadBody(u"notebooks"_s, dev.notebook);
        dev.mywordBody = uploadBody(u"mywords"_s, dev.mywords);
    }
    return devices;
}

// Runs the load against `servers` and prints the figures under `cloud.<scenario>.`.
double runScenario(const QString &scenario, const QList<const ServerProcess *> &processes, qint64 *rowsLost)
{
    QList<QUrl> servers;
    double cpuBefore = 0;
    for (const ServerProcess *p : processes) {
        servers.append(p->url());
        cpuBefore += p->cpuSeconds();
    }
    std::vector<Device> devices = makeDevices(scenario);
    std::atomic<int> next{0};
    const int clients = clientThreads();
    std::vector<Results> parts(clients);
    const double loadBefore = loadAverage();
    const double clientCpuBefore = ownCpuSeconds();
    std::atomic<bool> finished{true};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < clients; ++t) {
        const int lanes = kLanes / clients + (t < kLanes % clients ? 1 : 0);
        threads.emplace_back(QThread::create([&, t, lanes] {
            LoadRun load(&devices, servers, &parts[t], lanes, &next);
            if (!load.run())
                finished = false;
        }));
        threads.back()->start();
    }
    for (auto &t : threads)
        t->wait();
    Results r;
    r.seconds = double(wall.nsecsElapsed()) / 1e9;
    // Every downloaded list against what was uploaded: a row missing, changed or out of
    // place is lost.
    for (const Device &d : devices) {
        for (int list = 0; list < 2; ++list) {
            const QJsonArray &want = list == 0 ? d.notebook : d.mywords;
            const QJsonArray got = QJsonDocument::fromJson(list == 0 ? d.notebookReply : d.mywordReply)
                                       .object().value(list == 0 ? u"notebooks"_s : u"mywords"_s).toArray();
            qint64 same = 0;
            if (!d.uploadFailed[list]) {
                for (qsizetype i = 0; i < qMin(got.size(), want.size()); ++i)
                    same += got.at(i) == want.at(i);
            }
            r.rowsLost += want.size() - same;
        }
    }
    for (const Results &part : parts) {
        r.all += part.all;
        for (int k = 0; k < KindCount; ++k)
            r.byKind[k] += part.byKind[k];
        r.rowsLost += part.rowsLost;
        r.errors += part.errors;
    }
    if (!finished) {
        std::fprintf(stderr, "cloud.%s: the run did not finish\n", qPrintable(scenario));
        *rowsLost += qint64(kDevices) * (kNotebookWords + kMyWords);
        return 0;
    }
    double cpuAfter = 0;
    for (const ServerProcess *proc : processes)
        cpuAfter += proc->cpuSeconds();
    const double requests = double(qMax<qsizetype>(1, r.all.size()));
    const QString p = u"cloud."_s + scenario + u'.';
    // What a request costs the server and the load generator, whatever else the machine is doing.
    report(p + u"server_cpu_ms_per_request"_s, (cpuAfter - cpuBefore) * 1e3 / requests, u"ms"_s);
    report(p + u"client_cpu_ms_per_request"_s, (ownCpuSeconds() - clientCpuBefore) * 1e3 / requests, u"ms"_s);
    // The machine's one-minute load when the run began (the previous run's load fades in it).
    report(p + u"load_average"_s, loadBefore, u"load"_s);
    const double rate = double(r.all.size()) / r.seconds;
    report(p + u"requests_per_s"_s, rate, u"req/s"_s);
    report(p + u"p50_ms"_s, median(r.all), u"ms"_s);
    report(p + u"p99_ms"_s, percentile(r.all, 0.99), u"ms"_s);
    for (int k = 0; k < KindCount; ++k) {
        report(p + QLatin1StringView(kindNames[k]) + u".p50_ms"_s, median(r.byKind[k]), u"ms"_s);
        report(p + QLatin1StringView(kindNames[k]) + u".p99_ms"_s, percentile(r.byKind[k], 0.99), u"ms"_s);
    }
    report(p + u"errors"_s, r.errors, u"requests"_s);
    report(p + u"rows_lost"_s, double(r.rowsLost), u"rows"_s);
    *rowsLost += r.rowsLost;
    return rate;
}

void benchCloud(const BenchContext &ctx)
{
    // ZNDBENCH_CLOUD_STORES=sqlite (or postgres) runs one store's figures only.
    const QStringList stores = qEnvironmentVariable("ZNDBENCH_CLOUD_STORES", u"sqlite,postgres"_s).split(u',');
    report(u"cloud.server_threads"_s, serverThreads(), u"threads"_s);
    report(u"cloud.client_threads"_s, clientThreads(), u"threads"_s);
    qint64 rowsLost = 0;
    if (stores.contains(u"sqlite"_s)) {
        ServerProcess server;
        if (!server.start({u"--data"_s, ctx.workDir + u"/sqlite"_s})) {
            std::fprintf(stderr, "cloud: zndcloud did not start\n");
            return;
        }
        runScenario(u"sqlite"_s, {&server}, &rowsLost);
    }
    QString why;
    if (!stores.contains(u"postgres"_s)) {
    } else if (!PgCluster::available(&why)) {
        std::fprintf(stderr, "cloud: PostgreSQL figures skipped: %s\n", qPrintable(why));
    } else {
        // Durable as a server would run: fsync on, commits not waited for (as SQLite's WAL
        // with synchronous=NORMAL).
        PgCluster pg;
        if (!pg.start({u"synchronous_commit=off"_s})) {
            std::fprintf(stderr, "cloud: PostgreSQL did not start: %s\n", qPrintable(pg.error()));
        } else {
            double one = 0;
            double two = 0;
            {
                const QString db = pg.createDatabase(u"bench1"_s);
                ServerProcess a;
                if (!db.isEmpty() && a.start({u"--db"_s, db, u"--data"_s, ctx.workDir + u"/pg1"_s}))
                    one = runScenario(u"postgres1"_s, {&a}, &rowsLost);
            }
            {
                const QString db = pg.createDatabase(u"bench2"_s);
                ServerProcess a;
                ServerProcess b;
                if (!db.isEmpty() && a.start({u"--db"_s, db, u"--data"_s, ctx.workDir + u"/pg2a"_s})
                    && b.start({u"--db"_s, db, u"--data"_s, ctx.workDir + u"/pg2b"_s}))
                    two = runScenario(u"postgres2"_s, {&a, &b}, &rowsLost);
            }
            if (one > 0)
                report(u"cloud.postgres2.speedup"_s, two / one, u"x"_s);
        }
    }
    report(u"cloud.rows_lost"_s, double(rowsLost), u"rows"_s);
}

ZndBenchRegistrar reg{"cloud", benchCloud};

} // namespace

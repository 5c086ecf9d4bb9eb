// The cloud service under load: real zndcloud processes on loopback, 1,000 simulated
// devices, 64 at a time, each registering, uploading a 200-word notebook (conditional, on
// the never-synchronised time) and a 50-word personal list (unconditional, as an older
// program), asking both sync times, sending an older notebook on a stale base (the service
// must refuse it: 409, nothing changed), the notebook again on its current time, and
// downloading both lists. Every download is compared with what was uploaded. On SQLite with one process, then on PostgreSQL (a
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
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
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

enum Kind { Register, Upload, Refused, SyncTime, Download, KindCount };
const char *const kindNames[KindCount] = {"register", "upload", "refused_upload", "synctime", "download"};
constexpr int kSteps = 9;
const QByteArray kNeverSynced = "2000-01-01T00:00:00Z";

struct Device
{
    QByteArray id;
    QByteArray token;
    QJsonArray notebook;
    QJsonArray mywords;
    QByteArray notebookBody;
    QByteArray staleNotebookBody; // an older notebook, sent on a stale base
    QByteArray mywordBody;
    QByteArray notebookTime;      // the notebook's time after its first upload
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
    Q_OBJECT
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
        case 1: head = "POST " + nb + "syncdata&base=" + kNeverSynced; body = d.notebookBody; break;
        case 2: head = "POST " + mw + "syncdata"; body = d.mywordBody; break;
        case 3: head = "GET " + nb + "getsynctime"; break;
        case 4: head = "GET " + mw + "getsynctime"; break;
        case 5: head = "POST " + nb + "syncdata&base=" + kNeverSynced; body = d.staleNotebookBody; break;
        case 6: head = "POST " + nb + "syncdata&base=" + d.notebookTime; body = d.notebookBody; break;
        case 7: head = "GET " + nb + "getnotebook"; break;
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
        case 1: case 2: case 6: return Upload;
        case 5: return Refused;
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
        // The upload on a stale base must be refused.
        const bool ok = lane.buffer.startsWith(lane.step == 5 ? "HTTP/1.1 409" : "HTTP/1.1 200");
        m_results->all.append(ms);
        m_results->byKind[kindOf(lane.step)].append(ms);
        Device &d = (*m_devices)[lane.device];
        if (!ok) {
            ++m_results->errors;
        } else if (lane.step == 0) {
            d.token = QJsonDocument::fromJson(body).object().value(u"token"_s).toString().toLatin1();
        } else if (lane.step == 3) {
            // {"serverTime":"..."}: cut out, no parser while measuring.
            const qsizetype t = body.indexOf("\"serverTime\":\"");
            d.notebookTime = t < 0 ? QByteArray() : body.mid(t + 14, body.indexOf('"', t + 14) - t - 14);
        } else if (lane.step >= 7) {
            (lane.step == 7 ? d.notebookReply : d.mywordReply) = body;
        }
        if (!ok && lane.step >= 1 && lane.step <= 2)
            d.uploadFailed[lane.step - 1] = true;
        if (++lane.step < kSteps) {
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
    // `publicLimits`: the defaults a public server keeps; otherwise none per address, as every
    // device of the load comes from 127.0.0.1.
    bool start(const QStringList &args, bool publicLimits = false)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + u"/zndcloud"_s);
        QStringList all{u"serve"_s, u"--listen"_s, u"127.0.0.1:0"_s, u"--threads"_s, QString::number(serverThreads())};
        if (!publicLimits)
            all << u"--register-rate"_s << u"1000000000"_s << u"--max-per-address"_s << u"100000"_s;
        m_process.setArguments(all + args);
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
    qint64 pid() const { return m_process.processId(); }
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
        QJsonArray older = dev.notebook;
        for (int i = 0; i < 20; ++i)
            older.removeFirst();
        dev.staleNotebookBody = uploadBody(u"notebooks"_s, older);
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

// ---- Against standard tools: wrk's figures beside nginx serving a small file, and the
// server's memory under the attack cases of a hostile client.

QString findProgram(const QString &name, const QStringList &dirs)
{
    for (const QString &d : dirs) {
        if (QFile::exists(d + u'/' + name))
            return d + u'/' + name;
    }
    return QString();
}

// One blocking request on a connection of its own; the body of the reply.
QByteArray plainRequest(const QUrl &base, const QByteArray &method, const QByteArray &target,
                        const QByteArray &headers = {}, const QByteArray &body = {})
{
    QTcpSocket s;
    s.connectToHost(base.host(), quint16(base.port()));
    if (!s.waitForConnected(5000))
        return {};
    s.write(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray got;
    while (s.waitForReadyRead(10000) || s.bytesAvailable())
        got += s.readAll();
    got += s.readAll();
    return got.mid(got.indexOf("\r\n\r\n") + 4);
}

struct WrkFigures
{
    double rate = 0;
    double p99 = 0;
};

double wrkMs(const QByteArray &v)
{
    if (v.endsWith("us"))
        return v.chopped(2).toDouble() / 1000;
    if (v.endsWith("ms"))
        return v.chopped(2).toDouble();
    if (v.endsWith('s'))
        return v.chopped(1).toDouble() * 1000;
    return v.toDouble();
}

WrkFigures runWrk(const QString &wrk, const QString &url, const QString &script)
{
    QProcess p;
    QStringList args{u"-t4"_s, u"-c64"_s, u"-d5s"_s, u"--latency"_s};
    if (!script.isEmpty())
        args << u"-s"_s << script;
    p.start(wrk, args << url);
    WrkFigures f;
    if (!p.waitForFinished(60000))
        return f;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith("Requests/sec:"))
            f.rate = t.mid(13).trimmed().toDouble();
        else if (t.startsWith("99%"))
            f.p99 = wrkMs(t.mid(3).trimmed());
        else if (t.startsWith("Non-2xx"))
            std::fprintf(stderr, "wrk: %s\n", t.constData());
    }
    return f;
}

// nginx serving `dir`/www on a free port, in the foreground; stopped with the object.
class Nginx
{
public:
    ~Nginx()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(10000);
        }
    }
    bool start(const QString &nginx, const QString &dir, int workers)
    {
        QDir().mkpath(dir + u"/www"_s);
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            m_nPort = probe.serverPort();
        }
        QFile conf(dir + u"/nginx.conf"_s);
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        conf.write(u"worker_processes %1;\ndaemon off;\npid %2/nginx.pid;\nerror_log %2/error.log;\n%3"
                   "events { worker_connections 4096; }\n"
                   "http { access_log off; client_body_temp_path %2/body; proxy_temp_path %2/proxy;\n"
                   "  fastcgi_temp_path %2/fcgi; uwsgi_temp_path %2/uwsgi; scgi_temp_path %2/scgi;\n"
                   "  server { listen 127.0.0.1:%4; root %2/www; } }\n"_s
                       .arg(workers)
                       .arg(dir, ::geteuid() == 0 ? u"user root;\n"_s : QString())
                       .arg(m_nPort)
                       .toUtf8());
        conf.close();
        m_process.start(nginx, {u"-c"_s, conf.fileName(), u"-p"_s, dir});
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_nPort);
            if (s.waitForConnected(100))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return false;
    }
    int port() const { return m_nPort; }

private:
    QProcess m_process;
    int m_nPort = 0;
};

// Devices for wrk's writes: registered, each with its token, as a Lua table.
QByteArray luaDevices(const QUrl &base, const QString &scenario, int count)
{
    QByteArray lua = "local devices = {\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray id = u"WRK_%1_%2"_s.arg(scenario).arg(i).toLatin1();
        const QByteArray reply = plainRequest(base, "GET", "/autoregister.php?devicetype=10&version=3&deviceid=" + id);
        const QByteArray token = QJsonDocument::fromJson(reply).object().value(u"token"_s).toString().toLatin1();
        lua += "  {\"" + id + "\", \"" + token + "\"},\n";
    }
    return lua + "}\n";
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// wrk against one zndcloud: reads (the sync time, the request a program makes most) and
// writes (a 200-word notebook upload), each beside nginx's rate.
void wrkScenario(const QString &wrk, const QString &dir, const QString &scenario, const QUrl &base, double nginxRate)
{
    const QByteArray lua = luaDevices(base, scenario, 64);
    const QByteArray body = uploadBody(u"notebooks"_s, makeNotebook(7));
    const QString reads = dir + u"/read-"_s + scenario + u".lua"_s;
    const QString writes = dir + u"/write-"_s + scenario + u".lua"_s;
    const QByteArray pick = "local n = 0\n"
                            "request = function()\n"
                            "  n = n + 1\n"
                            "  local d = devices[(n % #devices) + 1]\n";
    writeFile(reads, lua + pick
                         + "  return wrk.format(\"GET\", \"/sync_notebook_json.php?act=getsynctime&deviceid=\" .. d[1],"
                           " {[\"X-Device-Token\"] = d[2]})\nend\n");
    writeFile(writes, lua + "local body = \"" + body + "\"\n" + pick
                          + "  return wrk.format(\"POST\", \"/sync_notebook_json.php?act=syncdata&deviceid=\" .. d[1],"
                            " {[\"X-Device-Token\"] = d[2], [\"Content-Type\"] = \"application/x-www-form-urlencoded\"},"
                            " body)\nend\n");
    const QString p = u"cloud.wrk."_s + scenario + u'.';
    const QString url = base.toString();
    for (const auto &[name, script] : {std::pair{u"read"_s, reads}, std::pair{u"write"_s, writes}}) {
        const WrkFigures f = runWrk(wrk, url, script);
        report(p + name + u".requests_per_s"_s, f.rate, u"req/s"_s);
        report(p + name + u".p99_ms"_s, f.p99, u"ms"_s);
        if (nginxRate > 0)
            report(p + name + u".ratio_to_nginx"_s, f.rate / nginxRate, u"x"_s);
    }
}

// Resident memory of a process in MiB.
double residentMiB(qint64 pid)
{
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// A connection from a loopback address of its own (127.0.x.y), as clients of many addresses.
std::unique_ptr<QTcpSocket> attacker(const QUrl &base, int n)
{
    auto s = std::make_unique<QTcpSocket>();
    s->bind(QHostAddress(u"127.%1.%2.%3"_s.arg(1 + n / 62500).arg(n / 250 % 250).arg(1 + n % 250)));
    s->connectToHost(base.host(), quint16(base.port()));
    s->waitForConnected(2000);
    return s;
}

// The attack cases against a server with the public defaults: bodies one byte short, idle
// and slow connections; the server's memory at its highest and afterwards, and whether a
// client from another address is served meanwhile.
void attackScenario(const QString &dir)
{
    ServerProcess server;
    if (!server.start({u"--data"_s, dir + u"/attack"_s, u"--quiet"_s}, true))
        return;
    const QUrl base = server.url();
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    const double before = residentMiB(server.pid());
    double highest = before;
    const auto sample = [&] { highest = qMax(highest, residentMiB(server.pid())); };
    const auto servedMeanwhile = [&] {
        QTcpSocket s;
        s.bind(QHostAddress(u"127.0.0.2"_s));
        s.connectToHost(base.host(), quint16(base.port()));
        if (!s.waitForConnected(5000))
            return false;
        s.write("GET /getmessagetips_json.php?deviceid=X&type=10 HTTP/1.1\r\nHost: x\r\n\r\n");
        return s.waitForReadyRead(5000) && s.readAll().startsWith("HTTP/1.1 200");
    };
    int served = 0;
    int tries = 0;
    // 150 uploads and 40 feedback posts of 8 MiB, each one byte short.
    std::vector<std::unique_ptr<QTcpSocket>> open;
    const QByteArray chunk(64 * 1024, 'A');
    for (int i = 0; i < 190; ++i) {
        auto s = attacker(base, i);
        const QByteArray target = i < 150 ? "/sync_notebook_json.php?act=syncdata&deviceid=ATTACK"
                                          : "/zindar/feedback.php?deviceid=ATTACK&type=1";
        const qint64 length = 8 * 1024 * 1024;
        s->write("POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n");
        qint64 left = length - 1;
        while (left > 0 && s->state() == QAbstractSocket::ConnectedState) {
            const qint64 n = qMin<qint64>(left, chunk.size());
            s->write(chunk.constData(), n);
            left -= n;
            if (s->bytesToWrite() > 4 * chunk.size() && !s->waitForBytesWritten(1000))
                break;
        }
        s->waitForBytesWritten(1000);
        open.push_back(std::move(s));
        if (i % 20 == 0)
            sample();
    }
    sample();
    ++tries;
    served += servedMeanwhile();
    // 2,000 idle connections and 2,000 that send a head line by line, slowly.
    for (int i = 0; i < 4000; ++i) {
        auto s = attacker(base, 1000 + i);
        if (i % 2)
            s->write("GET /mini_index.php HTTP/1.1\r\n");
        s->flush();
        open.push_back(std::move(s));
        if (i % 500 == 0)
            sample();
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 190; i < open.size(); i += 2)
            open[i]->write("X-Slow: 1\r\n"), open[i]->flush();
        QCoreApplication::processEvents();
        QThread::msleep(500);
        sample();
    }
    ++tries;
    served += servedMeanwhile();
    const qint64 connectionsHeld = std::count_if(open.begin(), open.end(), [](const auto &s) {
        return s->state() == QAbstractSocket::ConnectedState;
    });
    open.clear();
    QThread::msleep(1000);
    report(u"cloud.attack.server_rss_before_mib"_s, before, u"MiB"_s);
    report(u"cloud.attack.server_rss_highest_mib"_s, highest, u"MiB"_s);
    report(u"cloud.attack.server_rss_after_mib"_s, residentMiB(server.pid()), u"MiB"_s);
    report(u"cloud.attack.connections_opened"_s, 4190, u"connections"_s);
    report(u"cloud.attack.connections_still_open_at_end"_s, double(connectionsHeld), u"connections"_s);
    report(u"cloud.attack.other_client_served"_s, served, u"of 2"_s);
    Q_UNUSED(tries);
}

void benchAgainstTools(const BenchContext &ctx, const QStringList &stores)
{
    const QStringList dirs{u"/usr/bin"_s, u"/usr/sbin"_s, u"/usr/local/bin"_s, u"/usr/local/sbin"_s};
    attackScenario(ctx.workDir);
    const QString wrk = findProgram(u"wrk"_s, dirs);
    if (wrk.isEmpty()) {
        std::fprintf(stderr, "cloud: wrk figures skipped: wrk is not installed (Debian package wrk)\n");
        return;
    }
    double nginxRate = 0;
    const QString nginx = findProgram(u"nginx"_s, dirs);
    Nginx web;
    if (nginx.isEmpty()) {
        std::fprintf(stderr, "cloud: no nginx to compare with (Debian package nginx-light)\n");
    } else if (web.start(nginx, ctx.workDir + u"/nginx"_s, serverThreads())) {
        // A file the size of a sync-time reply.
        writeFile(ctx.workDir + u"/nginx/www/small.json"_s, "{\"serverTime\":\"2027-01-02T10:20:30Z\"}");
        const WrkFigures f = runWrk(wrk, u"http://127.0.0.1:%1/small.json"_s.arg(web.port()), QString());
        nginxRate = f.rate;
        report(u"cloud.wrk.nginx.requests_per_s"_s, f.rate, u"req/s"_s);
        report(u"cloud.wrk.nginx.p99_ms"_s, f.p99, u"ms"_s);
    } else {
        std::fprintf(stderr, "cloud: nginx did not start\n");
    }
    if (stores.contains(u"sqlite"_s)) {
        ServerProcess server;
        if (server.start({u"--data"_s, ctx.workDir + u"/wrk-sqlite"_s, u"--quiet"_s}))
            wrkScenario(wrk, ctx.workDir, u"sqlite"_s, server.url(), nginxRate);
    }
    QString why;
    if (stores.contains(u"postgres"_s) && PgCluster::available(&why)) {
        PgCluster pg;
        if (pg.start({u"synchronous_commit=off"_s})) {
            const QString db = pg.createDatabase(u"wrk"_s);
            ServerProcess server;
            // More workers than nginx has: zndcloud's workers on PostgreSQL mostly wait for the
            // database (16 by default on a machine of 8 cores or more).
            if (!db.isEmpty() && server.start({u"--db"_s, db, u"--data"_s, ctx.workDir + u"/wrk-pg"_s, u"--quiet"_s,
                                               u"--threads"_s, QString::number(4 * serverThreads())}))
                wrkScenario(wrk, ctx.workDir, u"postgres"_s, server.url(), nginxRate);
        }
    }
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
    benchAgainstTools(ctx, stores);
}

ZndBenchRegistrar reg{"cloud", benchCloud};

} // namespace

#include "bench_cloud.moc"

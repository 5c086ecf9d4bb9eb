#include "cloudadmin.h"

#include "cloudservice.h"
#include "cloudstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslSocket>
#include <QTcpServer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslKey>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cloud {

namespace {

const char usage[] =
    "usage: zndcloud COMMAND [options]\n"
    "  serve [--listen HOST:PORT] [--threads N] [--tls-cert FILE --tls-key FILE\n"
    "        [--tls-key-passphrase-file FILE]] [--home-template FILE] [--quiet]\n"
    "        [--max-body BYTES] [--max-rows N] [--max-string N]\n"
    "        [--head-timeout S] [--body-timeout S] [--idle-timeout S] [--tls-timeout S]\n"
    "        [--max-connections N] [--max-per-address N] [--max-body-in-flight BYTES]\n"
    "        [--register-rate N] [--link-rate N] [--link-code-lifetime S]\n"
    "        [--wal-limit BYTES] [--store-wait S]\n"
    "  tip                      show the message tip\n"
    "  tip set TITLE URL        show TITLE linking to URL in every program\n"
    "  tip off                  show no tip\n"
    "  devices                  list the accounts and their devices\n"
    "  feedback list            list the feedback received\n"
    "  export DEVICEID          print the two lists the device sees as JSON\n"
    "  token reset DEVICEID     forget a device's token and print a code that links it back\n"
    "  unlink DEVICEID          make a linked device an account of its own again (no lists)\n"
    "Options of every command:\n"
    "  --data DIR   the data folder (default $ZNDCLOUD_DATA or ~/.local/share/zndcloud);\n"
    "               it holds zndcloud.db and the optional settings file zndcloud.conf\n"
    "  --db URL     postgres://user@host:port/name, or a SQLite file (default DIR/zndcloud.db)\n";

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int fail(const QString &message)
{
    err() << "zndcloud: " << message << Qt::endl;
    return 1;
}

// Settings: the command line first, then DIR/zndcloud.conf (same names, INI), then defaults.
class Settings
{
public:
    Settings(const QCommandLineParser &p, const QString &dataDir)
        : m_parser(p)
        , m_file(dataDir + u"/zndcloud.conf"_s, QSettings::IniFormat)
    {
    }
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        if (m_parser.isSet(name))
            return m_parser.value(name);
        return m_file.value(name, fallback).toString();
    }

private:
    const QCommandLineParser &m_parser;
    QSettings m_file;
};

bool parseListen(const QString &text, QHostAddress *address, quint16 *port)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint p = text.mid(colon + 1).toUInt(&ok);
    if (!ok || p > 65535)
        return false;
    if (host.isEmpty() || host == "localhost"_L1)
        *address = QHostAddress::LocalHost;
    else if (host == "*"_L1)
        *address = QHostAddress::Any;
    else if (!address->setAddress(host))
        return false;
    *port = quint16(p);
    return true;
}

int positiveOption(const Settings &s, const QString &name, qint64 fallback, qint64 *value)
{
    const QString text = s.value(name);
    if (text.isEmpty()) {
        *value = fallback;
        return 0;
    }
    bool ok = false;
    *value = text.toLongLong(&ok);
    if (!ok || *value <= 0)
        return fail(u"--%1 takes a positive number"_s.arg(name));
    return 0;
}

// SIGINT and SIGTERM end the event loop, so that the store closes cleanly.
int signalPipe[2] = {-1, -1};
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

void quitOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

// Whether the certificate and key can serve a handshake: one over loopback with itself.
class SelfTestServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit SelfTestServer(const QSslConfiguration &tls)
        : m_tls(tls)
    {
    }
    QSslSocket side;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        side.setSocketDescriptor(descriptor);
        side.setSslConfiguration(m_tls);
        side.startServerEncryption();
    }

private:
    QSslConfiguration m_tls;
};

bool handshakeWorks(const QSslConfiguration &tls, QString *error)
{
    SelfTestServer server(tls);
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        *error = server.errorString();
        return false;
    }
    QSslSocket client;
    client.setPeerVerifyMode(QSslSocket::VerifyNone);
    client.connectToHostEncrypted(u"127.0.0.1"_s, server.serverPort());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && !(client.isEncrypted() && server.side.isEncrypted())
           && client.state() != QAbstractSocket::UnconnectedState)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (client.isEncrypted() && server.side.isEncrypted())
        return true;
    *error = server.side.errorString().isEmpty() || server.side.error() == QAbstractSocket::UnknownSocketError
                 ? client.errorString()
                 : server.side.errorString();
    return false;
}

int serve(const Settings &s, const StoreTarget &target)
{
    CloudService::Config c;
    c.store = target;
    if (!parseListen(s.value(u"listen"_s, u"127.0.0.1:8080"_s), &c.address, &c.port))
        return fail(u"--listen takes HOST:PORT, e.g. 127.0.0.1:8080"_s);
    qint64 v = 0;
    // A worker thread is one HTTP front with one store connection. PostgreSQL's workers spend
    // most of a request waiting for the database, and it serves many connections in flight
    // fastest: two workers a core there.
    const int cores = qBound(1, QThread::idealThreadCount(), 8);
    if (positiveOption(s, u"threads"_s, target.kind == StoreTarget::Kind::Postgres ? 2 * cores : cores, &v))
        return 2;
    c.threads = int(qMin<qint64>(v, 64));
    if (positiveOption(s, u"max-body"_s, c.options.limits.maxBodyBytes, &v))
        return 2;
    c.options.limits.maxBodyBytes = v;
    if (positiveOption(s, u"max-rows"_s, c.options.limits.maxRows, &v))
        return 2;
    c.options.limits.maxRows = int(qMin<qint64>(v, 1 << 30));
    if (positiveOption(s, u"max-string"_s, c.options.limits.maxStringLength, &v))
        return 2;
    c.options.limits.maxStringLength = int(qMin<qint64>(v, 1 << 30));
    // Times are given in seconds (fractions allowed).
    const auto seconds = [&s](const QString &name, int fallbackMs, int *ms) {
        const QString text = s.value(name);
        if (text.isEmpty()) {
            *ms = fallbackMs;
            return true;
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok || d <= 0 || d > 86400)
            return fail(u"--%1 takes a number of seconds"_s.arg(name)), false;
        *ms = qMax(1, int(d * 1000));
        return true;
    };
    FrontLimits &f = c.front;
    int linkSecsMs = 0;
    int waitMs = 0;
    if (!seconds(u"head-timeout"_s, f.headTimeoutMs, &f.headTimeoutMs)
        || !seconds(u"body-timeout"_s, f.bodyTimeoutMs, &f.bodyTimeoutMs)
        || !seconds(u"idle-timeout"_s, f.idleTimeoutMs, &f.idleTimeoutMs)
        || !seconds(u"tls-timeout"_s, f.tlsTimeoutMs, &f.tlsTimeoutMs)
        || !seconds(u"link-code-lifetime"_s, c.options.linkCodeSeconds * 1000, &linkSecsMs)
        || !seconds(u"store-wait"_s, c.storeWaitSecs * 1000, &waitMs))
        return 2;
    c.options.linkCodeSeconds = qMax(1, linkSecsMs / 1000);
    c.storeWaitSecs = qMax(1, waitMs / 1000);
    if (positiveOption(s, u"max-connections"_s, f.maxConnections, &v))
        return 2;
    f.maxConnections = int(qMin<qint64>(v, 1 << 20));
    if (positiveOption(s, u"max-per-address"_s, f.maxPerAddress, &v))
        return 2;
    f.maxPerAddress = int(qMin<qint64>(v, 1 << 20));
    if (positiveOption(s, u"max-body-in-flight"_s, f.maxBodyInFlight, &v))
        return 2;
    f.maxBodyInFlight = v;
    if (positiveOption(s, u"wal-limit"_s, c.walLimit, &v))
        return 2;
    c.walLimit = v;
    if (positiveOption(s, u"register-rate"_s, 60, &v))
        return 2;
    c.options.registrations = std::make_shared<RateLimiter>(int(qMin<qint64>(v, 1 << 30)), 60);
    if (positiveOption(s, u"link-rate"_s, 10, &v))
        return 2;
    c.options.links = std::make_shared<RateLimiter>(int(qMin<qint64>(v, 1 << 30)), 60);
    // Descriptors: as many as the system allows this process, some kept back for the store,
    // the log and the listening sockets.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        if (files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
            ::getrlimit(RLIMIT_NOFILE, &files);
        }
        const qint64 usable = qint64(files.rlim_cur) - 32 - 4 * c.threads;
        f.maxConnections = int(qBound(qint64(1), usable, qint64(f.maxConnections)));
    }
    c.options.homeTemplatePath = s.value(u"home-template"_s);
    if (!c.options.homeTemplatePath.isEmpty() && !QFile::exists(c.options.homeTemplatePath))
        return fail(u"no home page template at %1"_s.arg(c.options.homeTemplatePath));

    const QString certPath = s.value(u"tls-cert"_s);
    const QString keyPath = s.value(u"tls-key"_s);
    const QString passPath = s.value(u"tls-key-passphrase-file"_s);
    if (certPath.isEmpty() != keyPath.isEmpty())
        return fail(u"TLS needs both --tls-cert and --tls-key"_s);
    if (!certPath.isEmpty()) {
        QFile certFile(certPath);
        if (!certFile.open(QIODevice::ReadOnly))
            return fail(u"cannot read the certificate %1: %2"_s.arg(certPath, certFile.errorString()));
        const auto certs = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        if (certs.isEmpty())
            return fail(u"no PEM certificate in %1"_s.arg(certPath));
        QFile keyFile(keyPath);
        if (!keyFile.open(QIODevice::ReadOnly))
            return fail(u"cannot read the key %1: %2"_s.arg(keyPath, keyFile.errorString()));
        const QByteArray pem = keyFile.readAll();
        QByteArray passphrase;
        if (!passPath.isEmpty()) {
            QFile passFile(passPath);
            if (!passFile.open(QIODevice::ReadOnly))
                return fail(u"cannot read the passphrase file %1: %2"_s.arg(passPath, passFile.errorString()));
            passphrase = passFile.readAll();
            while (passphrase.endsWith('\n') || passphrase.endsWith('\r'))
                passphrase.chop(1);
        }
        const bool encrypted = pem.contains("ENCRYPTED");
        if (encrypted && passphrase.isEmpty())
            return fail(u"the key %1 is encrypted: give its passphrase with --tls-key-passphrase-file FILE"_s.arg(keyPath));
        QSslKey key;
        for (QSsl::KeyAlgorithm a : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa, QSsl::Dh}) {
            key = QSslKey(pem, a, QSsl::Pem, QSsl::PrivateKey, passphrase);
            if (!key.isNull())
                break;
        }
        if (key.isNull())
            return fail(encrypted ? u"cannot decrypt the key %1: wrong passphrase?"_s.arg(keyPath)
                                  : u"no PEM private key in %1"_s.arg(keyPath));
        c.tls = QSslConfiguration::defaultConfiguration();
        c.tls.setLocalCertificate(certs.first());
        c.tls.setLocalCertificateChain(certs);
        c.tls.setPrivateKey(key);
        c.tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        QString why;
        if (!handshakeWorks(c.tls, &why))
            return fail(u"the certificate %1 and the key %2 do not make a working TLS server (do they belong "
                        "together?): %3"_s.arg(certPath, keyPath, why));
    }
    if (QCoreApplication::arguments().contains(u"--quiet"_s))
        QLoggingCategory::setFilterRules(u"znd.cloud.info=false"_s);

    // Each log line starts with the local time it was written (QT_MESSAGE_PATTERN overrides).
    qSetMessagePattern(u"%{time yyyy-MM-ddTHH:mm:ss.zzz} %{category}: %{message}"_s);
    quitOnSignals();
    CloudService service;
    if (!service.start(c))
        return fail(service.errorString());
    const QString scheme = c.tls.isNull() ? u"http"_s : u"https"_s;
    QString host = c.address.toString();
    if (c.address.protocol() == QAbstractSocket::IPv6Protocol)
        host = u"[%1]"_s.arg(host);
    out() << "zndcloud: listening on " << scheme << "://" << host << ':' << service.port() << " with "
          << target.display() << Qt::endl;
    return QCoreApplication::exec();
}

QJsonObject listJson(CloudStore &store, const QString &deviceId, ListKind kind, bool *ok)
{
    const auto l = store.list(deviceId, kind);
    if (!l) {
        *ok = false;
        return {};
    }
    return {{u"serverTime"_s, l->syncedAt.isEmpty() ? neverSyncedTime() : l->syncedAt},
            {listKey(kind), QJsonDocument::fromJson(l->itemsJson).array()}};
}

} // namespace

int runCommand(const QStringList &arguments)
{
    QCommandLineParser p;
    p.addPositionalArgument(u"command"_s, u"serve, tip, devices, feedback, export, token"_s);
    const QStringList valued{u"data"_s, u"db"_s, u"listen"_s, u"threads"_s, u"tls-cert"_s, u"tls-key"_s,
                             u"tls-key-passphrase-file"_s, u"home-template"_s, u"max-body"_s, u"max-rows"_s,
                             u"max-string"_s, u"head-timeout"_s, u"body-timeout"_s, u"idle-timeout"_s,
                             u"tls-timeout"_s, u"max-connections"_s, u"max-per-address"_s,
                             u"max-body-in-flight"_s, u"register-rate"_s, u"link-rate"_s,
                             u"link-code-lifetime"_s, u"wal-limit"_s, u"store-wait"_s};
    for (const QString &name : valued)
        p.addOption(QCommandLineOption(name, name, u"value"_s));
    p.addOption(QCommandLineOption(u"quiet"_s, u"no line per request"_s));
    p.addOption(QCommandLineOption({u"h"_s, u"help"_s}, u"help"_s));
    if (!p.parse(arguments)) {
        err() << "zndcloud: " << p.errorText() << '\n' << usage;
        return 2;
    }
    const QStringList args = p.positionalArguments();
    if (p.isSet(u"help"_s) || args.isEmpty() || args.first() == "help"_L1) {
        out() << usage;
        return args.isEmpty() && !p.isSet(u"help"_s) ? 2 : 0;
    }

    QString dataDir = p.value(u"data"_s);
    if (dataDir.isEmpty())
        dataDir = qEnvironmentVariable("ZNDCLOUD_DATA");
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/zndcloud"_s;
    const Settings settings(p, dataDir);
    QString error;
    const auto target = StoreTarget::parse(settings.value(u"db"_s), dataDir + u"/zndcloud.db"_s, &error);
    if (!target)
        return fail(error);

    const QString command = args.first();
    if (command == "serve"_L1 && args.size() == 1)
        return serve(settings, *target);

    // Administration works on a store that is there: a mistyped --data or --db is an error,
    // never a new empty store.
    CloudStore store;
    const auto runOnStore = [&]() -> bool { return store.open(*target, CloudStore::Mode::Existing); };
    // The store opened and the account of the device named on the command line; not 0: the
    // exit code of an error already told.
    const auto openDevice = [&](const QString &id, QString *account) -> int {
        if (!isValidDeviceId(id))
            return fail(u"not a device id: %1"_s.arg(terminalSafe(id)));
        if (!runOnStore())
            return fail(store.lastError());
        const auto known = store.accountOf(id);
        if (!known)
            return fail(store.lastError().isEmpty() ? u"no device %1"_s.arg(id) : store.lastError());
        *account = *known;
        return 0;
    };
    if (command == "tip"_L1) {
        if (args.size() == 4 && args.at(1) == "set"_L1) {
            if (!runOnStore() || !store.setTip({args.at(2), args.at(3), true}))
                return fail(store.lastError());
            return 0;
        }
        if (args.size() == 2 && args.at(1) == "off"_L1) {
            auto tip = runOnStore() ? store.tip() : std::nullopt;
            if (!tip)
                return fail(store.lastError());
            tip->display = false;
            return store.setTip(*tip) ? 0 : fail(store.lastError());
        }
        if (args.size() == 1) {
            const auto tip = runOnStore() ? store.tip() : std::nullopt;
            if (!tip)
                return fail(store.lastError());
            out() << (tip->display ? "on" : "off") << '\t' << terminalSafe(tip->title) << '\t'
                  << terminalSafe(tip->url) << Qt::endl;
            return 0;
        }
    } else if (command == "devices"_L1 && args.size() == 1) {
        const auto rows = runOnStore() ? store.devices() : std::nullopt;
        if (!rows)
            return fail(store.lastError());
        // One line per device, the devices of an account together.
        out() << "account\tdevice\tregistered\tlast seen\ttoken\tnotebook rows\tnotebook time\tmyword rows"
                 "\tmyword time\n";
        for (const DeviceRow &d : *rows) {
            out() << d.account << '\t' << d.deviceId << '\t' << d.registeredAt << '\t' << d.lastSeen << '\t'
                  << (d.tokenBound ? "bound" : "reset") << '\t'
                  << (d.notebookRows < 0 ? u"-"_s : QString::number(d.notebookRows)) << '\t'
                  << (d.notebookSyncedAt.isEmpty() ? u"-"_s : d.notebookSyncedAt) << '\t'
                  << (d.mywordRows < 0 ? u"-"_s : QString::number(d.mywordRows)) << '\t'
                  << (d.mywordSyncedAt.isEmpty() ? u"-"_s : d.mywordSyncedAt) << '\n';
        }
        out().flush();
        return 0;
    } else if (command == "feedback"_L1 && args.size() == 2 && args.at(1) == "list"_L1) {
        const auto rows = runOnStore() ? store.feedback() : std::nullopt;
        if (!rows)
            return fail(store.lastError());
        for (const FeedbackRow &f : *rows) {
            out() << '#' << f.id << ' ' << f.receivedAt << ' ' << f.deviceId << " type " << f.type << '\n'
                  << "from: " << terminalSafe(f.userName) << '\n'
                  << terminalSafe(f.content) << "\n\n";
        }
        out().flush();
        return 0;
    } else if (command == "export"_L1 && args.size() == 2) {
        QString account;
        if (const int code = openDevice(args.at(1), &account))
            return code;
        bool ok = true;
        const QJsonObject o{{u"deviceid"_s, args.at(1)},
                            {u"account"_s, account},
                            {u"notebook"_s, listJson(store, account, ListKind::Notebook, &ok)},
                            {u"myword"_s, listJson(store, account, ListKind::MyWord, &ok)}};
        if (!ok)
            return fail(store.lastError());
        out() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        out().flush();
        return 0;
    } else if (command == "token"_L1 && args.size() == 3 && args.at(1) == "reset"_L1) {
        bool found = false;
        if (!runOnStore() || !store.resetToken(args.at(2), &found))
            return fail(store.lastError());
        if (!found)
            return fail(u"no device %1"_s.arg(terminalSafe(args.at(2))));
        // The owner links the device back to its account with this code (or one from
        // another of its devices).
        const auto account = store.accountOf(args.at(2));
        const qint64 lifetime = qMax(60, settings.value(u"link-code-lifetime"_s, u"600"_s).toInt());
        const auto code = account ? store.issueLinkCode(*account, QDateTime::currentSecsSinceEpoch(), int(lifetime))
                                  : std::nullopt;
        if (!code)
            return fail(store.lastError());
        out() << "token of " << args.at(2) << " forgotten; link it again within " << lifetime / 60
              << " minutes with the code " << *code << Qt::endl;
        return 0;
    } else if (command == "unlink"_L1 && args.size() == 2) {
        bool found = false;
        QString account;
        if (const int code = openDevice(args.at(1), &account))
            return code;
        if (!store.unlink(args.at(1), &found))
            return fail(store.lastError());
        if (!found)
            return fail(u"%1 is not linked to other devices"_s.arg(args.at(1)));
        return 0;
    }
    err() << usage;
    return 2;
}

} // namespace cloud

#include "cloudadmin.moc"

#include "cloudadmin.h"

#include "cloudservice.h"
#include "cloudstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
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
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cloud {

namespace {

const char usage[] =
    "usage: zndcloud COMMAND [options]\n"
    "  serve [--listen HOST:PORT] [--threads N] [--tls-cert FILE --tls-key FILE]\n"
    "        [--home-template FILE] [--max-body BYTES] [--max-rows N] [--max-string N] [--quiet]\n"
    "  tip                      show the message tip\n"
    "  tip set TITLE URL        show TITLE linking to URL in every program\n"
    "  tip off                  show no tip\n"
    "  devices                  list the registered devices\n"
    "  feedback list            list the feedback received\n"
    "  export DEVICEID          print the device's two lists as JSON\n"
    "  token reset DEVICEID     forget a device's token (one that lost it registers anew)\n"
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

int serve(const Settings &s, const StoreTarget &target)
{
    CloudService::Config c;
    c.store = target;
    if (!parseListen(s.value(u"listen"_s, u"127.0.0.1:8080"_s), &c.address, &c.port))
        return fail(u"--listen takes HOST:PORT, e.g. 127.0.0.1:8080"_s);
    qint64 v = 0;
    if (positiveOption(s, u"threads"_s, qBound(1, QThread::idealThreadCount(), 8), &v))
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
    c.options.homeTemplatePath = s.value(u"home-template"_s);
    if (!c.options.homeTemplatePath.isEmpty() && !QFile::exists(c.options.homeTemplatePath))
        return fail(u"no home page template at %1"_s.arg(c.options.homeTemplatePath));

    const QString certPath = s.value(u"tls-cert"_s);
    const QString keyPath = s.value(u"tls-key"_s);
    if (certPath.isEmpty() != keyPath.isEmpty())
        return fail(u"TLS needs both --tls-cert and --tls-key"_s);
    if (!certPath.isEmpty()) {
        const auto certs = QSslCertificate::fromPath(certPath, QSsl::Pem);
        QFile keyFile(keyPath);
        if (certs.isEmpty())
            return fail(u"no PEM certificate in %1"_s.arg(certPath));
        if (!keyFile.open(QIODevice::ReadOnly))
            return fail(u"cannot read %1"_s.arg(keyPath));
        const QByteArray pem = keyFile.readAll();
        QSslKey key(pem, QSsl::Rsa, QSsl::Pem);
        if (key.isNull())
            key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
        if (key.isNull())
            return fail(u"no PEM private key in %1"_s.arg(keyPath));
        c.tls = QSslConfiguration::defaultConfiguration();
        c.tls.setLocalCertificate(certs.first());
        c.tls.setLocalCertificateChain(certs);
        c.tls.setPrivateKey(key);
        c.tls.setPeerVerifyMode(QSslSocket::VerifyNone);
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
                             u"home-template"_s, u"max-body"_s, u"max-rows"_s, u"max-string"_s};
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

    CloudStore store;
    const auto runOnStore = [&]() -> bool { return store.open(*target); };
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
        out() << "device\tregistered\tlast seen\ttoken\tnotebook rows\tnotebook time\tmyword rows\tmyword time\n";
        for (const DeviceRow &d : *rows) {
            out() << d.deviceId << '\t' << d.registeredAt << '\t' << d.lastSeen << '\t'
                  << (d.tokenBound ? "bound" : "none") << '\t'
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
        if (!isValidDeviceId(args.at(1)))
            return fail(u"not a device id: %1"_s.arg(terminalSafe(args.at(1))));
        if (!runOnStore())
            return fail(store.lastError());
        bool ok = true;
        const QJsonObject o{{u"deviceid"_s, args.at(1)},
                            {u"notebook"_s, listJson(store, args.at(1), ListKind::Notebook, &ok)},
                            {u"myword"_s, listJson(store, args.at(1), ListKind::MyWord, &ok)}};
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
        return 0;
    }
    err() << usage;
    return 2;
}

} // namespace cloud

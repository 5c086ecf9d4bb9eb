#include "cloudservice.h"

#include "requestguard.h"

#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cloud {

ConnectionServer::ConnectionServer(const Limits &limits, const QSslConfiguration &tls, QObject *parent)
    : QTcpServer(parent)
    , m_limits(limits)
    , m_tls(tls)
    , m_bTls(!tls.isNull())
{
}

void ConnectionServer::incomingConnection(qintptr socketDescriptor)
{
    if (!m_bTls) {
        auto plain = std::make_unique<QTcpSocket>(this);
        if (!plain->setSocketDescriptor(socketDescriptor))
            return;
        // Replies go out in several writes (head, body): do not hold them back for ACKs.
        plain->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        new RequestGuard(plain.get(), m_limits); // owned by the socket
        addPendingConnection(plain.release());
        return;
    }
    auto secure = std::make_unique<QSslSocket>(this);
    if (!secure->setSocketDescriptor(socketDescriptor))
        return;
    secure->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QSslSocket *socket = secure.release();
    socket->setSslConfiguration(m_tls);
    connect(socket, &QSslSocket::encrypted, this, [this, socket] {
        new RequestGuard(socket, m_limits); // owned by the socket
        addPendingConnection(socket);
    });
    connect(socket, &QSslSocket::errorOccurred, socket, [socket] { socket->deleteLater(); });
    connect(socket, &QAbstractSocket::disconnected, socket, [socket] {
        if (!socket->isEncrypted())
            socket->deleteLater();
    });
    socket->startServerEncryption();
}

CloudWorker::CloudWorker(const StoreTarget &store, const ServiceOptions &options,
                         const QSslConfiguration &tls, int listeningDescriptor)
    : m_target(store)
    , m_options(options)
    , m_tls(tls)
    , m_nDescriptor(listeningDescriptor)
{
}

CloudWorker::~CloudWorker()
{
    m_pHttp.reset();
    m_pStore.reset();
    if (m_nDescriptor >= 0)
        ::close(m_nDescriptor);
}

void CloudWorker::run()
{
    m_pStore = std::make_unique<CloudStore>();
    if (!m_pStore->open(m_target) || !m_pStore->leaveCheckpoints()) {
        qCCritical(lcCloud).noquote() << "worker cannot open the store:" << m_pStore->lastError();
        return;
    }
    m_pHttp = std::make_unique<CloudHttpServer>(m_pStore.get(), m_options);
    auto tcp = std::make_unique<ConnectionServer>(m_options.limits, m_tls);
    if (!tcp->setSocketDescriptor(m_nDescriptor)) {
        qCCritical(lcCloud).noquote() << "worker cannot accept:" << tcp->errorString();
        return;
    }
    m_nDescriptor = -1; // the server closes it now
    m_pHttp->bind(tcp.release());
}

Checkpointer::Checkpointer(const StoreTarget &store)
    : m_target(store)
{
}

Checkpointer::~Checkpointer() = default;

void Checkpointer::run()
{
    m_pStore = std::make_unique<CloudStore>();
    if (!m_pStore->open(m_target)) {
        qCCritical(lcCloud).noquote() << "checkpoints cannot open the store:" << m_pStore->lastError();
        return;
    }
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (!m_pStore->checkpoint() && !m_bWarned) {
            m_bWarned = true; // once: the next ones would say the same
            qCWarning(lcCloud).noquote() << "checkpoint failed:" << m_pStore->lastError();
        }
    });
    timer->start(200);
}

CloudService::CloudService(QObject *parent)
    : QObject(parent)
{
}

CloudService::~CloudService()
{
    for (const auto &t : m_threads) {
        t->quit();
        t->wait();
    }
}

bool CloudService::start(const Config &config)
{
    {
        CloudStore schema;
        if (!schema.open(config.store)) {
            m_strError = schema.lastError();
            return false;
        }
    }
    if (!m_listener.listen(config.address, config.port)) {
        m_strError = u"cannot listen on %1:%2: %3"_s.arg(config.address.toString()).arg(config.port)
                         .arg(m_listener.errorString());
        return false;
    }
    // The workers accept on copies of this socket; this object only keeps it open.
    m_listener.pauseAccepting();
    if (config.store.kind == StoreTarget::Kind::Sqlite) {
        m_threads.push_back(std::make_unique<QThread>());
        QThread *thread = m_threads.back().get();
        thread->setObjectName(u"cloud-checkpoint"_s);
        auto *checkpointer = new Checkpointer(config.store);
        checkpointer->moveToThread(thread);
        connect(thread, &QThread::finished, checkpointer, &QObject::deleteLater);
        QMetaObject::invokeMethod(checkpointer, &Checkpointer::run);
        thread->start();
    }
    const int threads = qMax(1, config.threads);
    for (int i = 0; i < threads; ++i) {
        m_threads.push_back(std::make_unique<QThread>());
        QThread *thread = m_threads.back().get();
        thread->setObjectName(u"cloud-worker-%1"_s.arg(i));
        auto *worker = new CloudWorker(config.store, config.options, config.tls,
                                       ::dup(int(m_listener.socketDescriptor())));
        worker->moveToThread(thread);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        QMetaObject::invokeMethod(worker, &CloudWorker::run);
        thread->start();
    }
    return true;
}

} // namespace cloud

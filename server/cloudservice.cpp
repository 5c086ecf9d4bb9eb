#include "cloudservice.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cloud {

CloudWorker::CloudWorker(const StoreTarget &store, const ServiceOptions &options,
                         const QSslConfiguration &tls, ConnectionBudget *budget, qint64 walLimit)
    : m_target(store)
    , m_options(options)
    , m_tls(tls)
    , m_pBudget(budget)
    , m_nWalLimit(walLimit)
{
}

CloudWorker::~CloudWorker()
{
    m_pFront.reset();
    m_pHandler.reset();
    m_pStore.reset();
}

void CloudWorker::run()
{
    m_pStore = std::make_unique<CloudStore>();
    m_pStore->setJournalSizeLimit(m_nWalLimit);
    if (!m_pStore->open(m_target, CloudStore::Mode::Connect) || !m_pStore->leaveCheckpoints()) {
        qCWarning(lcCloud).noquote() << "worker cannot open the store now:" << m_pStore->lastError();
        m_pStore->checkConnection();
    }
    m_pHandler = std::make_unique<CloudHandler>(m_pStore.get(), m_options);
    m_pFront = std::make_unique<HttpFront>(m_pHandler.get(), m_pBudget, m_options.limits, m_tls, &load);
}

void CloudWorker::adopt(qintptr socketDescriptor)
{
    m_pFront->adopt(socketDescriptor);
}

Acceptor::Acceptor(QObject *parent)
    : QTcpServer(parent)
{
    // Out of descriptors (or memory) the listening socket stays readable: accepting pauses
    // for a moment instead of spinning on it.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        pauseAccepting();
        QTimer::singleShot(200, this, [this] { resumeAccepting(); });
    });
}

void Acceptor::incomingConnection(qintptr socketDescriptor)
{
    if (workers.empty()) {
        ::close(int(socketDescriptor));
        return;
    }
    // The fewest connections; among equals, the next in turn.
    CloudWorker *best = nullptr;
    int fewest = 0;
    for (size_t i = 0; i < workers.size(); ++i) {
        CloudWorker *w = workers[(m_nNext + i) % workers.size()];
        const int n = w->load.load();
        if (!best || n < fewest) {
            best = w;
            fewest = n;
        }
    }
    m_nNext = (m_nNext + 1) % workers.size();
    best->load.fetch_add(1);
    QMetaObject::invokeMethod(best, [best, socketDescriptor] { best->adopt(socketDescriptor); }, Qt::QueuedConnection);
}

Checkpointer::Checkpointer(const StoreTarget &store, qint64 walLimit)
    : m_target(store)
    , m_nWalLimit(walLimit)
{
}

Checkpointer::~Checkpointer() = default;

void Checkpointer::run()
{
    m_pStore = std::make_unique<CloudStore>();
    m_pStore->setJournalSizeLimit(m_nWalLimit);
    if (!m_pStore->open(m_target, CloudStore::Mode::Connect)) {
        qCWarning(lcCloud).noquote() << "checkpoints cannot open the store now:" << m_pStore->lastError();
        m_pStore->checkConnection();
    }
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (!m_pStore->usable())
            return;
        if (!m_pStore->checkpoint(m_nWalLimit) && !m_bWarned) {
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
    m_listener.close();
    m_listener.workers.clear();
    for (const auto &t : m_threads) {
        t->quit();
        t->wait();
    }
}

bool CloudService::start(const Config &config)
{
    {
        // A database that is not up yet (the machine is starting too) is waited for.
        QElapsedTimer waited;
        waited.start();
        int pauseMs = 250;
        bool warned = false;
        for (;;) {
            CloudStore schema;
            if (schema.open(config.store))
                break;
            if (waited.elapsed() >= qint64(config.storeWaitSecs) * 1000
                || schema.lastError().startsWith(u"the PostgreSQL driver"_s)) {
                m_strError = schema.lastError();
                return false;
            }
            if (!warned) {
                qCWarning(lcCloud).noquote() << "waiting for the store:" << schema.lastError();
                warned = true;
            }
            QThread::msleep(pauseMs);
            pauseMs = qMin(pauseMs * 2, 2000);
        }
    }
    m_pBudget = std::make_unique<ConnectionBudget>(config.front);
    if (!m_listener.listen(config.address, config.port)) {
        m_strError = u"cannot listen on %1:%2: %3"_s.arg(config.address.toString()).arg(config.port)
                         .arg(m_listener.errorString());
        return false;
    }
    // Nothing is accepted before the main loop runs, after the workers' own start.
    if (config.store.kind == StoreTarget::Kind::Sqlite) {
        m_threads.push_back(std::make_unique<QThread>());
        QThread *thread = m_threads.back().get();
        thread->setObjectName(u"cloud-checkpoint"_s);
        auto *checkpointer = new Checkpointer(config.store, config.walLimit);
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
        auto *worker = new CloudWorker(config.store, config.options, config.tls, m_pBudget.get(), config.walLimit);
        worker->moveToThread(thread);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        QMetaObject::invokeMethod(worker, &CloudWorker::run);
        m_listener.workers.push_back(worker);
        thread->start();
    }
    return true;
}

} // namespace cloud

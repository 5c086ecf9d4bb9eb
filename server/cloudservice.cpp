#include "cloudservice.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cloud {

CloudWorker::CloudWorker(const StoreTarget &store, const ServiceOptions &options,
                         const QSslConfiguration &tls, ConnectionBudget *budget, qint64 walLimit,
                         int listeningDescriptor)
    : m_target(store)
    , m_options(options)
    , m_tls(tls)
    , m_pBudget(budget)
    , m_nWalLimit(walLimit)
    , m_nDescriptor(listeningDescriptor)
{
}

CloudWorker::~CloudWorker()
{
    m_pFront.reset();
    m_pHandler.reset();
    m_pStore.reset();
    if (m_nDescriptor >= 0)
        ::close(m_nDescriptor);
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
    m_pFront = std::make_unique<HttpFront>(m_pHandler.get(), m_pBudget, m_options.limits, m_tls);
    if (!m_pFront->setSocketDescriptor(m_nDescriptor)) {
        qCCritical(lcCloud).noquote() << "worker cannot accept:" << m_pFront->errorString();
        return;
    }
    m_nDescriptor = -1; // the front closes it now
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
    // The workers accept on copies of this socket; this object only keeps it open.
    m_listener.pauseAccepting();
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
        auto *worker = new CloudWorker(config.store, config.options, config.tls, m_pBudget.get(), config.walLimit,
                                       ::dup(int(m_listener.socketDescriptor())));
        worker->moveToThread(thread);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        QMetaObject::invokeMethod(worker, &CloudWorker::run);
        thread->start();
    }
    return true;
}

} // namespace cloud

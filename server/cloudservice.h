#pragma once
// Running the service: one listening socket whose connections go, as they come, to the
// worker thread holding the fewest; each worker has its own HTTP front and store connection.

#include "cloudserver.h"
#include "httpfront.h"

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace cloud {

// One worker thread's front with its own store connection.
class CloudWorker : public QObject
{
    Q_OBJECT
public:
    CloudWorker(const StoreTarget &store, const ServiceOptions &options, const QSslConfiguration &tls,
                ConnectionBudget *budget, qint64 walLimit);
    ~CloudWorker() override;
    // Runs in the worker's thread: connects to the store and starts the front. A store that
    // cannot be reached now is tried again on the requests (which get 503 meanwhile).
    void run();
    // Runs in the worker's thread: serves an accepted connection.
    void adopt(qintptr socketDescriptor);
    // The connections the worker holds or has been handed.
    std::atomic<int> load{0};

private:
    StoreTarget m_target;
    ServiceOptions m_options;
    QSslConfiguration m_tls;
    ConnectionBudget *m_pBudget;
    qint64 m_nWalLimit;
    std::unique_ptr<CloudStore> m_pStore;
    std::unique_ptr<CloudHandler> m_pHandler;
    std::unique_ptr<HttpFront> m_pFront;
};

// SQLite: copies the write-ahead log into the database every moment on a connection of its
// own, off the requests' path (a checkpoint syncs the file, which may take long on a busy
// disk), and cuts the log back when it passes its limit.
class Checkpointer : public QObject
{
    Q_OBJECT
public:
    Checkpointer(const StoreTarget &store, qint64 walLimit);
    ~Checkpointer() override;
    void run();

private:
    StoreTarget m_target;
    qint64 m_nWalLimit;
    std::unique_ptr<CloudStore> m_pStore;
    bool m_bWarned = false;
};

// Accepts every connection at once, in the main thread, and hands it to the worker that
// holds the fewest: a burst of new clients is spread over the workers and none waits for a
// busy worker's turn to be accepted.
class Acceptor : public QTcpServer
{
    Q_OBJECT
public:
    explicit Acceptor(QObject *parent = nullptr);
    std::vector<CloudWorker *> workers;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    size_t m_nNext = 0;
};

class CloudService : public QObject
{
    Q_OBJECT
public:
    explicit CloudService(QObject *parent = nullptr);
    ~CloudService() override;

    struct Config
    {
        StoreTarget store;
        ServiceOptions options;
        FrontLimits front;
        QHostAddress address = QHostAddress::LocalHost;
        quint16 port = 8080;
        int threads = 4;
        QSslConfiguration tls;            // null: plain HTTP
        qint64 walLimit = 64 * 1024 * 1024; // SQLite: the log's size past which it is cut back
        int storeWaitSecs = 60;           // a store not reachable at start is tried this long
    };
    // Opens the store (creating the schema), listens and starts the workers.
    [[nodiscard]] bool start(const Config &config);
    quint16 port() const { return m_listener.serverPort(); }
    QString errorString() const { return m_strError; }

private:
    Acceptor m_listener;
    std::unique_ptr<ConnectionBudget> m_pBudget;
    std::vector<std::unique_ptr<QThread>> m_threads;
    QString m_strError;
};

} // namespace cloud

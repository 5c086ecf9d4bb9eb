#pragma once
// Running the service: one listening socket shared by worker threads, each with its own
// HTTP server and store connection.

#include "cloudserver.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>

#include <memory>
#include <vector>

#include <QThread>

namespace cloud {

// Hands accepted connections to the HTTP server, over TLS when it has a configuration.
class ConnectionServer : public QTcpServer
{
    Q_OBJECT
public:
    ConnectionServer(const Limits &limits, const QSslConfiguration &tls, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    Limits m_limits;
    QSslConfiguration m_tls;
    bool m_bTls;
};

// One worker thread's HTTP server with its own store connection.
class CloudWorker : public QObject
{
    Q_OBJECT
public:
    CloudWorker(const StoreTarget &store, const ServiceOptions &options, const QSslConfiguration &tls,
                int listeningDescriptor);
    ~CloudWorker() override;
    // Runs in the worker's thread: connects to the store and starts accepting.
    void run();

private:
    StoreTarget m_target;
    ServiceOptions m_options;
    QSslConfiguration m_tls;
    int m_nDescriptor;
    std::unique_ptr<CloudStore> m_pStore;
    std::unique_ptr<CloudHttpServer> m_pHttp;
};

// SQLite: copies the write-ahead log into the database every moment on a connection of its
// own, off the requests' path (a checkpoint syncs the file, which may take long on a busy disk).
class Checkpointer : public QObject
{
    Q_OBJECT
public:
    explicit Checkpointer(const StoreTarget &store);
    ~Checkpointer() override;
    void run();

private:
    StoreTarget m_target;
    std::unique_ptr<CloudStore> m_pStore;
    bool m_bWarned = false;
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
        QHostAddress address = QHostAddress::LocalHost;
        quint16 port = 8080;
        int threads = 4;
        QSslConfiguration tls; // null: plain HTTP
    };
    // Opens the store (creating the schema), listens and starts the workers.
    [[nodiscard]] bool start(const Config &config);
    quint16 port() const { return m_listener.serverPort(); }
    QString errorString() const { return m_strError; }

private:
    QTcpServer m_listener;
    std::vector<std::unique_ptr<QThread>> m_threads;
    QString m_strError;
};

} // namespace cloud

#pragma once
// The service's HTTP/1.1 front on QTcpServer: framing, keep-alive, pipelining and the limits
// a public server keeps (times for a head, a body, an idle connection and a TLS handshake;
// connections in total and per address; body bytes held in total). Requests go to
// `CloudHandler`, which knows nothing of sockets.

#include "cloudserver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>

#include <atomic>

class QTcpSocket;
class QTimer;

namespace cloud {

struct FrontLimits
{
    int headTimeoutMs = 10000;  // from a connection's start or a request's first byte to its blank line
    int bodyTimeoutMs = 30000;  // from the end of the head to the last byte of the body
    int idleTimeoutMs = 60000;  // between requests on a kept-alive connection
    int tlsTimeoutMs = 10000;   // for the TLS handshake
    int maxConnections = 4096;  // open at once in the process (also bounded by the descriptor limit)
    int maxPerAddress = 128;    // open at once from one client address
    qint64 maxBodyInFlight = 64 * 1024 * 1024; // body bytes held at once, all connections together
};

// What the workers of one process share: the counts and the body bytes held.
class ConnectionBudget
{
public:
    explicit ConnectionBudget(const FrontLimits &limits)
        : m_limits(limits)
    {
    }
    enum class Admission { Admitted, TooMany, TooManyFromAddress };
    Admission enter(const QByteArray &address);
    void leave(const QByteArray &address);
    bool reserveBody(qint64 bytes);
    void releaseBody(qint64 bytes) { m_nBody.fetch_sub(bytes); }
    qint64 bodyBytesHeld() const { return m_nBody.load(); }
    const FrontLimits &limits() const { return m_limits; }

private:
    FrontLimits m_limits;
    QMutex m_mutex;
    int m_nTotal = 0;
    QHash<QByteArray, int> m_perAddress;
    std::atomic<qint64> m_nBody{0};
};

// One request head as the front reads it.
struct RequestHead
{
    QByteArray method;
    QByteArray target;      // as sent: "/path?query"
    int minorVersion = 1;   // HTTP/1.x
    qint64 contentLength = 0;
    bool keepAlive = true;  // after the reply
    bool expectContinue = false;
    QByteArray token;       // X-Device-Token
    int error = 0;          // not 0: the status that refuses the request
    QString message;        // with `error`
};

// Parses a head ending in its blank line ("\r\n\r\n" or "\n\n"); leading empty lines are
// allowed. A body needs a Content-Length (chunked bodies get 411); `maxBody` gives 413.
RequestHead parseRequestHead(QByteArrayView head, qint64 maxBody);

class HttpFront;

class HttpConnection : public QObject
{
    Q_OBJECT
public:
    HttpConnection(HttpFront *front, QTcpSocket *socket, const QByteArray &address, bool tls);
    ~HttpConnection() override;
    // Called by the front's sweep: past the phase's time the connection is answered or closed.
    void checkTime(qint64 nowMs);

private:
    enum class Phase { Handshake, Idle, Head, Body, Draining, Closing };
    void advance();
    void startHead();
    void dispatch();
    void refuse(int status, const QString &message, qint64 drainBytes = 0);
    void send(const Reply &reply, bool head, bool close, const QByteArray &method, const QByteArray &path,
              double ms);
    void closeAfterWrite();
    void finish();
    void setDeadline(int ms);

    HttpFront *m_pFront;
    QTcpSocket *m_pSocket;
    QByteArray m_address;
    Phase m_phase;
    qint64 m_nDeadline = 0;
    QByteArray m_in;
    QByteArray m_body;
    RequestHead m_head;
    qint64 m_nReserved = 0;
    qint64 m_nDrainLeft = 0;
    bool m_bFinished = false;
    bool m_bInAdvance = false;
};

// One worker's front: serves the connections the service's acceptor hands it.
class HttpFront : public QObject
{
    Q_OBJECT
public:
    // `load` counts the connections this front holds or has been handed; the acceptor adds
    // one for each it hands over, the front takes it off when the connection ends.
    HttpFront(CloudHandler *handler, ConnectionBudget *budget, const Limits &limits, const QSslConfiguration &tls,
              std::atomic<int> *load, QObject *parent = nullptr);
    ~HttpFront() override;

    // Takes an accepted connection: admitted within the limits, or answered 503 and closed.
    void adopt(qintptr socketDescriptor);

    CloudHandler *handler() const { return m_pHandler; }
    ConnectionBudget *budget() const { return m_pBudget; }
    const Limits &requestLimits() const { return m_limits; }
    qint64 nowMs() const { return m_clock.elapsed(); }
    void forget(HttpConnection *c);

private:
    void sweep();

    CloudHandler *m_pHandler;
    ConnectionBudget *m_pBudget;
    Limits m_limits;
    QSslConfiguration m_tls;
    std::atomic<int> *m_pLoad;
    QElapsedTimer m_clock;
    QTimer *m_pSweep;
    QSet<HttpConnection *> m_connections;
};

// Text for a log line: every byte outside printable ASCII, and the backslash, as "\xNN".
QByteArray logSafe(QByteArrayView bytes);

} // namespace cloud

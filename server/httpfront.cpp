#include "httpfront.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cloud {

namespace {
constexpr qsizetype maxHeadBytes = 64 * 1024;
// A connection whose replies the client does not read stops being read itself.
constexpr qint64 writeHighWater = 1024 * 1024;
// After the last reply a closing connection gets this long to take it.
constexpr int closingGraceMs = 5000;
constexpr int drainMs = 2000;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

bool isTokenChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// The end of a head in `data` (the index just past its blank line), or -1.
qsizetype headEnd(const QByteArray &data)
{
    const qsizetype crlf = data.indexOf("\r\n\r\n");
    const qsizetype lf = data.indexOf("\n\n");
    if (lf >= 0 && (crlf < 0 || lf < crlf))
        return lf + 2;
    return crlf < 0 ? -1 : crlf + 4;
}
} // namespace

QByteArray logSafe(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const uchar c = uchar(ch);
        if (c > 0x20 && c < 0x7f && c != '\\') {
            out += ch;
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

ConnectionBudget::Admission ConnectionBudget::enter(const QByteArray &address)
{
    QMutexLocker locker(&m_mutex);
    if (m_nTotal >= m_limits.maxConnections)
        return Admission::TooMany;
    int &n = m_perAddress[address];
    if (n >= m_limits.maxPerAddress)
        return Admission::TooManyFromAddress;
    ++n;
    ++m_nTotal;
    return Admission::Admitted;
}

void ConnectionBudget::leave(const QByteArray &address)
{
    QMutexLocker locker(&m_mutex);
    --m_nTotal;
    auto it = m_perAddress.find(address);
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
}

bool ConnectionBudget::reserveBody(qint64 bytes)
{
    qint64 held = m_nBody.load();
    do {
        if (held + bytes > m_limits.maxBodyInFlight)
            return false;
    } while (!m_nBody.compare_exchange_weak(held, held + bytes));
    return true;
}

RequestHead parseRequestHead(QByteArrayView head, qint64 maxBody)
{
    RequestHead h;
    while (head.startsWith("\r\n") || head.startsWith('\n'))
        head = head.sliced(head.startsWith('\n') ? 1 : 2);
    const auto bad = [&h](int status, const QString &message) {
        h.error = status;
        h.message = message;
        return h;
    };
    qsizetype lineEnd = head.indexOf('\n');
    if (lineEnd < 0)
        return bad(400, u"the request cannot be read"_s);
    QByteArrayView line = head.first(lineEnd);
    if (line.endsWith('\r'))
        line.chop(1);
    const qsizetype sp1 = line.indexOf(' ');
    const qsizetype sp2 = sp1 < 0 ? -1 : line.indexOf(' ', sp1 + 1);
    if (sp1 <= 0 || sp2 < 0 || line.indexOf(' ', sp2 + 1) >= 0)
        return bad(400, u"the request cannot be read"_s);
    h.method = line.first(sp1).toByteArray();
    h.target = line.sliced(sp1 + 1, sp2 - sp1 - 1).toByteArray();
    const QByteArrayView version = line.sliced(sp2 + 1);
    for (char c : h.method) {
        if (!isTokenChar(c))
            return bad(400, u"the request cannot be read"_s);
    }
    for (char c : h.target) {
        if (uchar(c) <= 0x20 || uchar(c) == 0x7f)
            return bad(400, u"the request cannot be read"_s);
    }
    if (h.target.isEmpty() || h.method.size() > 16)
        return bad(400, u"the request cannot be read"_s);
    if (version == "HTTP/1.1")
        h.minorVersion = 1;
    else if (version == "HTTP/1.0")
        h.minorVersion = 0;
    else if (version.startsWith("HTTP/"))
        return bad(505, u"HTTP/1.0 and HTTP/1.1 only"_s);
    else
        return bad(400, u"the request cannot be read"_s);
    h.keepAlive = h.minorVersion == 1;
    qint64 length = -1;
    head = head.sliced(lineEnd + 1);
    while (!head.isEmpty()) {
        lineEnd = head.indexOf('\n');
        if (lineEnd < 0)
            lineEnd = head.size();
        line = head.first(lineEnd);
        head = head.sliced(qMin(lineEnd + 1, head.size()));
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t'))
            return bad(400, u"the request cannot be read"_s);
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed().toByteArray();
        for (char c : name) {
            if (!isTokenChar(c))
                return bad(400, u"the request cannot be read"_s);
        }
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0 || value.startsWith('+') || (length >= 0 && n != length))
                return bad(400, u"the request cannot be read"_s);
            length = n;
        } else if (name == "transfer-encoding") {
            return bad(411, u"a body needs a Content-Length"_s);
        } else if (name == "connection") {
            for (const QByteArray &option : value.toLower().split(',')) {
                const QByteArray o = option.trimmed();
                if (o == "close")
                    h.keepAlive = false;
                else if (o == "keep-alive" && h.minorVersion == 0)
                    h.keepAlive = true;
            }
        } else if (name == "x-device-token") {
            h.token = value;
        } else if (name == "expect") {
            if (value.toLower() != "100-continue")
                return bad(400, u"the request cannot be read"_s);
            h.expectContinue = true;
        }
    }
    h.contentLength = qMax<qint64>(0, length);
    if (h.contentLength > maxBody)
        return bad(413, u"the body is larger than %1 bytes"_s.arg(maxBody));
    return h;
}

HttpConnection::HttpConnection(HttpFront *front, QTcpSocket *socket, const QByteArray &address, bool tls)
    : m_pFront(front)
    , m_pSocket(socket)
    , m_address(address)
    , m_phase(tls ? Phase::Handshake : Phase::Idle)
{
    socket->setParent(this);
    // Qt stops reading from the system when this much waits unread: a client that floods
    // cannot make the process hold more.
    socket->setReadBufferSize(maxHeadBytes + 4);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QIODevice::readyRead, this, &HttpConnection::advance);
    connect(socket, &QIODevice::bytesWritten, this, [this] {
        if (m_phase == Phase::Closing && m_pSocket->bytesToWrite() == 0)
            return;
        if (m_pSocket->bytesToWrite() < writeHighWater / 2)
            advance();
    });
    connect(socket, &QAbstractSocket::disconnected, this, &HttpConnection::finish);
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A client that closed its sending half may still read: the reply goes out first.
        if (e == QAbstractSocket::RemoteHostClosedError && m_phase == Phase::Closing)
            return;
        if (m_phase != Phase::Closing || m_pSocket->bytesToWrite() == 0)
            finish();
    });
    if (tls) {
        auto *secure = static_cast<QSslSocket *>(socket);
        connect(secure, &QSslSocket::encrypted, this, [this] {
            m_phase = Phase::Idle;
            setDeadline(m_pFront->budget()->limits().headTimeoutMs);
            advance();
        });
        connect(secure, &QSslSocket::sslErrors, this, [this] { finish(); });
        setDeadline(front->budget()->limits().tlsTimeoutMs);
    } else {
        // The first request's head is timed from the connection's start.
        setDeadline(front->budget()->limits().headTimeoutMs);
    }
}

HttpConnection::~HttpConnection()
{
    if (m_nReserved > 0)
        m_pFront->budget()->releaseBody(m_nReserved);
}

void HttpConnection::setDeadline(int ms)
{
    m_nDeadline = m_pFront->nowMs() + ms;
}

void HttpConnection::checkTime(qint64 nowMs)
{
    if (m_bFinished || nowMs < m_nDeadline)
        return;
    switch (m_phase) {
    case Phase::Head:
        refuse(408, u"the request head took too long"_s);
        break;
    case Phase::Body:
        refuse(408, u"the request body took too long"_s);
        break;
    case Phase::Idle:
    case Phase::Handshake:
    case Phase::Draining:
    case Phase::Closing:
        m_pSocket->abort();
        finish();
        break;
    }
}

void HttpConnection::startHead()
{
    m_phase = Phase::Head;
    setDeadline(m_pFront->budget()->limits().headTimeoutMs);
}

void HttpConnection::advance()
{
    if (m_bFinished || m_bInAdvance)
        return;
    m_bInAdvance = true;
    const FrontLimits &limits = m_pFront->budget()->limits();
    while (!m_bFinished) {
        if (m_phase == Phase::Handshake || m_phase == Phase::Closing)
            break;
        if (m_phase == Phase::Draining) {
            const qint64 n = m_pSocket->skip(qMin(m_nDrainLeft, m_pSocket->bytesAvailable()));
            m_nDrainLeft -= qMax<qint64>(0, n);
            if (m_nDrainLeft <= 0)
                closeAfterWrite();
            break;
        }
        if (m_pSocket->bytesToWrite() > writeHighWater)
            break; // bytesWritten resumes
        if (m_phase == Phase::Idle || m_phase == Phase::Head) {
            // What came, not the most a head may be: a read of that size would allocate it.
            const qint64 room = qMin<qint64>(maxHeadBytes + 4 - m_in.size(), m_pSocket->bytesAvailable());
            if (room > 0)
                m_in += m_pSocket->read(room);
            if (m_phase == Phase::Idle) {
                // Empty lines between requests are allowed and do not start one.
                qsizetype skip = 0;
                while (skip < m_in.size() && (m_in.at(skip) == '\r' || m_in.at(skip) == '\n'))
                    ++skip;
                m_in.remove(0, skip);
                if (m_in.isEmpty())
                    break;
                startHead();
            }
            const qsizetype end = headEnd(m_in);
            if (end < 0) {
                if (m_in.size() > maxHeadBytes)
                    refuse(431, u"the request head is larger than %1 bytes"_s.arg(maxHeadBytes));
                break;
            }
            m_head = parseRequestHead(QByteArrayView(m_in).first(end), m_pFront->requestLimits().maxBodyBytes);
            m_in.remove(0, end);
            if (m_head.error) {
                // A body too large is read and dropped for a moment, so that the client sees
                // the answer rather than a reset connection.
                qint64 drain = 0;
                if (m_head.error == 413)
                    drain = qMin(m_head.contentLength, m_pFront->requestLimits().maxBodyBytes) - m_in.size();
                refuse(m_head.error, m_head.message, drain);
                break;
            }
            if (m_head.contentLength > 0) {
                if (!m_pFront->budget()->reserveBody(m_head.contentLength)) {
                    refuse(503, u"the service is busy, try again shortly"_s);
                    break;
                }
                m_nReserved = m_head.contentLength;
                m_body.reserve(m_head.contentLength);
                const qsizetype n = qMin<qsizetype>(m_in.size(), m_head.contentLength);
                m_body.append(m_in.constData(), n);
                m_in.remove(0, n);
                m_phase = Phase::Body;
                setDeadline(limits.bodyTimeoutMs);
                if (m_head.expectContinue && m_body.size() < m_head.contentLength)
                    m_pSocket->write("HTTP/1.1 100 Continue\r\n\r\n");
            } else {
                dispatch();
                continue;
            }
        }
        if (m_phase == Phase::Body) {
            const qint64 want = m_head.contentLength - m_body.size();
            const qint64 n = qMin(want, m_pSocket->bytesAvailable());
            if (n > 0) {
                const qsizetype at = m_body.size();
                m_body.resize(at + n);
                m_body.resize(at + qMax<qint64>(0, m_pSocket->read(m_body.data() + at, n)));
            }
            if (m_body.size() < m_head.contentLength)
                break;
            dispatch();
            continue;
        }
    }
    m_bInAdvance = false;
}

void HttpConnection::dispatch()
{
    QElapsedTimer timer;
    timer.start();
    Request r;
    const bool head = m_head.method == "HEAD";
    r.method = head ? QByteArray("GET") : m_head.method;
    QByteArray target = m_head.target;
    // The absolute form names the host too: only its path and query count.
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    const qsizetype q = target.indexOf('?');
    const QByteArray rawPath = q < 0 ? target : target.left(q);
    r.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    r.query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
    r.token = m_head.token;
    r.body = std::move(m_body);
    r.peer = m_address;
    m_body = QByteArray();
    const Reply reply = m_pFront->handler()->handle(r);
    r.body = QByteArray();
    if (m_nReserved > 0) {
        m_pFront->budget()->releaseBody(m_nReserved);
        m_nReserved = 0;
    }
    const bool close = !m_head.keepAlive;
    send(reply, head, close, m_head.method, rawPath, double(timer.nsecsElapsed()) / 1e6);
    if (close) {
        closeAfterWrite();
        return;
    }
    m_phase = Phase::Idle;
    setDeadline(m_pFront->budget()->limits().idleTimeoutMs);
}

void HttpConnection::send(const Reply &reply, bool head, bool close, const QByteArray &method,
                          const QByteArray &path, double ms)
{
    QByteArray out;
    out.reserve(256 + (head ? 0 : reply.body.size()));
    out += "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.mimeType.isEmpty())
        out += "Content-Type: " + reply.mimeType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    if (!reply.allow.isEmpty())
        out += "Allow: " + reply.allow + "\r\n";
    if (reply.retryAfterSeconds > 0)
        out += "Retry-After: " + QByteArray::number(reply.retryAfterSeconds) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!head)
        out += reply.body;
    m_pSocket->write(out);
    // Out now, not when the event loop next turns: replies to pipelined requests leave one
    // by one.
    m_pSocket->flush();
    logRequest(method, path, reply.status, ms);
}

void HttpConnection::refuse(int status, const QString &message, qint64 drainBytes)
{
    if (m_nReserved > 0) {
        m_pFront->budget()->releaseBody(m_nReserved);
        m_nReserved = 0;
    }
    m_body = QByteArray();
    m_in = QByteArray();
    Reply r = errorReply(status, message);
    if (status == 503)
        r.retryAfterSeconds = 5;
    QByteArray path = m_head.target;
    if (const qsizetype q = path.indexOf('?'); q >= 0)
        path.truncate(q);
    send(r, false, true, m_head.method.isEmpty() ? QByteArray("-") : m_head.method, path.left(200), 0.0);
    m_head = RequestHead();
    if (drainBytes > 0) {
        m_phase = Phase::Draining;
        m_nDrainLeft = drainBytes;
        m_nDeadline = m_pFront->nowMs() + drainMs;
        return;
    }
    closeAfterWrite();
}

void HttpConnection::closeAfterWrite()
{
    m_phase = Phase::Closing;
    m_in = QByteArray();
    setDeadline(closingGraceMs);
    // Nothing more is read; what the client still sends is dropped.
    disconnect(m_pSocket, &QIODevice::readyRead, this, nullptr);
    connect(m_pSocket, &QIODevice::readyRead, this, [this] { m_pSocket->skip(m_pSocket->bytesAvailable()); });
    m_pSocket->disconnectFromHost();
    if (m_pSocket->state() == QAbstractSocket::UnconnectedState)
        finish();
}

void HttpConnection::finish()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    if (m_nReserved > 0) {
        m_pFront->budget()->releaseBody(m_nReserved);
        m_nReserved = 0;
    }
    m_in = QByteArray();
    m_body = QByteArray();
    m_pFront->budget()->leave(m_address);
    m_pFront->forget(this);
    disconnect(m_pSocket, nullptr, this, nullptr);
    m_pSocket->abort();
    deleteLater();
}

HttpFront::HttpFront(CloudHandler *handler, ConnectionBudget *budget, const Limits &limits,
                     const QSslConfiguration &tls, std::atomic<int> *load, QObject *parent)
    : QObject(parent)
    , m_pHandler(handler)
    , m_pBudget(budget)
    , m_limits(limits)
    , m_tls(tls)
    , m_pLoad(load)
    , m_pSweep(new QTimer(this))
{
    m_clock.start();
    connect(m_pSweep, &QTimer::timeout, this, &HttpFront::sweep);
    m_pSweep->start(250);
}

HttpFront::~HttpFront()
{
    const auto connections = m_connections;
    for (HttpConnection *c : connections)
        delete c;
}

void HttpFront::forget(HttpConnection *c)
{
    if (m_connections.remove(c))
        m_pLoad->fetch_sub(1);
}

void HttpFront::adopt(qintptr socketDescriptor)
{
    const bool tls = !m_tls.isNull();
    QTcpSocket *socket = tls ? new QSslSocket : new QTcpSocket;
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        ::close(int(socketDescriptor));
        m_pLoad->fetch_sub(1);
        return;
    }
    const QHostAddress peer = socket->peerAddress();
    bool v4 = false;
    const quint32 ip4 = peer.toIPv4Address(&v4);
    const QByteArray address = v4 ? QHostAddress(ip4).toString().toLatin1() : peer.toString().toLatin1();
    const ConnectionBudget::Admission admission = m_pBudget->enter(address);
    if (admission != ConnectionBudget::Admission::Admitted) {
        // Plain HTTP gets a word; a TLS client would need a handshake first, which is what
        // the limit saves.
        if (!tls) {
            const QByteArray body = QJsonDocument(QJsonObject{{u"error"_s, u"too many connections, try again shortly"_s}})
                                        .toJson(QJsonDocument::Compact);
            socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nRetry-After: 5\r\nConnection: close\r\n\r\n" + body);
            socket->flush();
        }
        logRequest("-", admission == ConnectionBudget::Admission::TooMany ? "(connections)" : "(connections per address)",
                   503, 0.0);
        socket->abort();
        delete socket;
        m_pLoad->fetch_sub(1);
        return;
    }
    auto *c = new HttpConnection(this, socket, address, tls);
    m_connections.insert(c);
    if (tls) {
        auto *secure = static_cast<QSslSocket *>(socket);
        secure->setSslConfiguration(m_tls);
        secure->startServerEncryption();
    }
}

void HttpFront::sweep()
{
    const qint64 now = nowMs();
    const auto connections = m_connections;
    for (HttpConnection *c : connections) {
        if (m_connections.contains(c))
            c->checkTime(now);
    }
}

} // namespace cloud

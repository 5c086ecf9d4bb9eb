#include "requestguard.h"

#include "cloudserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cloud {

RequestFraming::Verdict RequestFraming::feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_nBodyLeft > 0) {
            const qint64 n = qMin<qint64>(m_nBodyLeft, bytes.size());
            m_nBodyLeft -= n;
            bytes = bytes.sliced(n);
            continue;
        }
        // In the head: look for its end in what is new, with three bytes of what came before.
        const qsizetype before = m_head.size();
        m_head.append(bytes.data(), qMin<qsizetype>(bytes.size(), maxHeadBytes + 4 - before));
        qsizetype end = m_head.indexOf("\r\n\r\n", qMax<qsizetype>(0, before - 3));
        qsizetype endLength = 4;
        const qsizetype bare = m_head.indexOf("\n\n", qMax<qsizetype>(0, before - 1));
        if (bare >= 0 && (end < 0 || bare < end)) {
            end = bare;
            endLength = 2;
        }
        if (end < 0) {
            if (m_head.size() > maxHeadBytes)
                return Verdict::HeadTooLarge;
            return Verdict::Fine;
        }
        const qsizetype headEnd = end + endLength;
        const qsizetype used = headEnd - before; // bytes of `bytes` that belong to this head
        m_head.truncate(headEnd);
        const Verdict v = judgeHead();
        if (v != Verdict::Fine) {
            m_nBodySeen = bytes.size() - used;
            return v;
        }
        m_head.clear();
        bytes = bytes.sliced(used);
    }
    return Verdict::Fine;
}

RequestFraming::Verdict RequestFraming::judgeHead()
{
    // Leading empty lines before a request are allowed.
    QByteArray head = m_head;
    while (head.startsWith("\r\n") || head.startsWith('\n'))
        head.remove(0, head.startsWith('\n') ? 1 : 2);
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    m_method = requestLine.value(0).left(16);
    m_path = requestLine.value(1);
    const qsizetype query = m_path.indexOf('?');
    if (query >= 0)
        m_path.truncate(query);
    m_path = m_path.left(200);
    qint64 length = -1;
    m_nAnnounced = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            return Verdict::NoLength;
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0 || (length >= 0 && n != length) || value.startsWith('+'))
                return Verdict::Malformed;
            length = n;
            m_nAnnounced = n;
        }
    }
    if (length > m_nMaxBody)
        return Verdict::TooLarge;
    m_nBodyLeft = qMax<qint64>(0, length);
    return Verdict::Fine;
}

RequestGuard::RequestGuard(QTcpSocket *socket, const Limits &limits)
    : QObject(socket)
    , m_pSocket(socket)
    , m_framing(limits.maxBodyBytes)
    , m_limits(limits)
{
    connect(socket, &QIODevice::readyRead, this, &RequestGuard::inspect);
}

void RequestGuard::inspect()
{
    // Only what the HTTP server has not read yet: the bytes of this delivery.
    const QByteArray fresh = m_pSocket->peek(m_pSocket->bytesAvailable());
    const RequestFraming::Verdict v = m_framing.feed(fresh);
    if (v != RequestFraming::Verdict::Fine)
        refuse(v);
}

void RequestGuard::refuse(RequestFraming::Verdict verdict)
{
    int status = 400;
    QString message = u"the request cannot be read"_s;
    QByteArray reason = "Bad Request";
    switch (verdict) {
    case RequestFraming::Verdict::TooLarge:
        status = 413;
        reason = "Payload Too Large";
        message = u"the body is larger than %1 bytes"_s.arg(m_limits.maxBodyBytes);
        break;
    case RequestFraming::Verdict::NoLength:
        status = 411;
        reason = "Length Required";
        message = u"a body needs a Content-Length"_s;
        break;
    case RequestFraming::Verdict::HeadTooLarge:
        status = 431;
        reason = "Request Header Fields Too Large";
        message = u"the request head is larger than %1 bytes"_s.arg(RequestFraming::maxHeadBytes);
        break;
    default:
        break;
    }
    // The HTTP server never gets this request, nor anything after it on this connection.
    disconnect(m_pSocket, &QIODevice::readyRead, nullptr, nullptr);
    if (m_pSocket->isTransactionStarted())
        m_pSocket->commitTransaction();
    const QByteArray body = QJsonDocument(QJsonObject{{u"error"_s, message}}).toJson(QJsonDocument::Compact);
    m_pSocket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                     "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
    logRequest(m_framing.method(), QString::fromLatin1(m_framing.path()), status, 0.0);
    // Read and drop what the client still sends for a moment, so that it sees the answer
    // rather than a reset connection; then close.
    m_pSocket->skip(m_pSocket->bytesAvailable());
    m_nDrained = m_framing.bodyBytesSeen();
    connect(m_pSocket, &QIODevice::readyRead, this, &RequestGuard::drain);
    QTimer::singleShot(2000, m_pSocket, [socket = m_pSocket] { socket->abort(); });
    drain();
}

void RequestGuard::drain()
{
    m_nDrained += m_pSocket->skip(m_pSocket->bytesAvailable());
    const qint64 expected = m_framing.announcedLength();
    if (m_nDrained >= qMin(expected < 0 ? 0 : expected, m_limits.maxBodyBytes))
        m_pSocket->disconnectFromHost();
}

} // namespace cloud

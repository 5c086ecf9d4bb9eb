#pragma once
// Watches what arrives on one connection ahead of the HTTP server and refuses a request
// whose body would be too large while its head is all that has been read: 413 for a
// Content-Length over the limit, 411 for a body without one (chunked), 431 for an overlong
// head, 400 for a head that cannot be framed. The refused connection is answered and closed;
// the HTTP server never sees the request.

#include "cloudrules.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;

namespace cloud {

// The framing of requests on a connection, without the socket: feed it bytes in order.
class RequestFraming
{
public:
    explicit RequestFraming(qint64 maxBodyBytes)
        : m_nMaxBody(maxBodyBytes)
    {
    }
    enum class Verdict { Fine, TooLarge, NoLength, HeadTooLarge, Malformed };
    // The verdict on the requests that `bytes` complete or continue; after a refusal the
    // framing stops.
    Verdict feed(QByteArrayView bytes);
    // Of the request being refused: its method and path, for the log.
    QByteArray method() const { return m_method; }
    QByteArray path() const { return m_path; }
    // Of the request being refused: the body length its head announced (-1: none), and how
    // many bytes of that body came with the bytes that completed the head.
    qint64 announcedLength() const { return m_nAnnounced; }
    qint64 bodyBytesSeen() const { return m_nBodySeen; }

    static constexpr qsizetype maxHeadBytes = 64 * 1024;

private:
    Verdict judgeHead();

    qint64 m_nMaxBody;
    QByteArray m_head;
    qint64 m_nBodyLeft = 0;
    qint64 m_nAnnounced = -1;
    qint64 m_nBodySeen = 0;
    QByteArray m_method;
    QByteArray m_path;
};

class RequestGuard : public QObject
{
    Q_OBJECT
public:
    // Watches `socket` (it must be given before anyone else connects to its readyRead).
    RequestGuard(QTcpSocket *socket, const Limits &limits);

private:
    void inspect();
    void refuse(RequestFraming::Verdict verdict);
    void drain();

    QTcpSocket *m_pSocket;
    RequestFraming m_framing;
    Limits m_limits;
    qint64 m_nDrained = 0;
};

} // namespace cloud

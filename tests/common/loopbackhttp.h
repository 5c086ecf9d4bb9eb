#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: it records every
// request and answers each path with a canned reply (status, body, content type),
// optionally after a delay, or never (the connection stays open, silent).
// Bounded: it serves at most `maxRequests` requests, then closes new connections.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class LoopbackHttp
{
public:
    struct Request
    {
        QByteArray method;
        QUrl url;                    // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
        qint64 arrivedMs = 0;        // when it arrived, and when its reply went out
        qint64 repliedMs = -1;       // (ms since the epoch; -1: not yet, or never)
        QString query(const QString &key) const
        {
            return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
        }
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        int delayMs = 0;
        bool never = false;          // accept and never answer
    };

    explicit LoopbackHttp(int maxRequests = 1000) : m_nMax(maxRequests)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    ~LoopbackHttp()
    {
        for (const QPointer<QTcpSocket> &s : std::as_const(m_open))
            if (s)
                s->abort();
    }

    bool isListening() const { return m_server.isListening(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Reply for a path (without query); unknown paths get 404 with an empty body.
    void setReply(const QString &path, const Reply &r) { m_replies.insert(path, r); }
    void setReply(const QString &path, const QByteArray &body, int status = 200)
    {
        Reply r;
        r.body = body;
        r.status = status;
        m_replies.insert(path, r);
    }
    // When set, answers every request in place of the replies by path.
    std::function<Reply(const Request &)> handler;
    QList<Request> requests;

private:
    void accept()
    {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            if (m_nServed >= m_nMax) {
                s->abort();
                s->deleteLater();
                continue;
            }
            s->setParent(&m_server);
            m_open << s;
            auto *buffer = new QByteArray;
            QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                buffer->append(s->readAll());
                while (tryServe(s, *buffer)) {
                }
            });
        }
    }

    // Serves one complete request from the buffer; false when it is not complete yet.
    bool tryServe(QTcpSocket *s, QByteArray &buffer)
    {
        const int end = int(buffer.indexOf("\r\n\r\n"));
        if (end < 0)
            return false;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request req;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.url = QUrl::fromEncoded(first.value(1));
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = int(lines[i].indexOf(':'));
            if (colon > 0)
                req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = req.headers.value("content-length").toInt();
        if (buffer.size() < end + 4 + length)
            return false;
        req.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        ++m_nServed;
        req.arrivedMs = QDateTime::currentMSecsSinceEpoch();
        requests << req;
        const qsizetype index = requests.size() - 1;

        const Reply r = handler ? handler(req) : m_replies.value(req.url.path(), Reply{404, {}, "text/plain", 0, false});
        if (r.never)
            return true;
        QPointer<QTcpSocket> guard(s);
        auto send = [this, guard, r, index] {
            if (!guard)
                return;
            if (index < requests.size())
                requests[index].repliedMs = QDateTime::currentMSecsSinceEpoch();
            QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.contentType
                + "\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: keep-alive\r\n\r\n"
                + r.body;
            guard->write(out);
        };
        if (r.delayMs > 0)
            QTimer::singleShot(r.delayMs, s, send);
        else
            send();
        return true;
    }

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QList<QPointer<QTcpSocket>> m_open;
    int m_nMax;
    int m_nServed = 0;
};

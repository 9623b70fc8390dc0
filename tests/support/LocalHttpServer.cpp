// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "LocalHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// Accepts loopback connections, collects each one's bytes until a blank line ends the request
// headers, records the parsed request and passes it to the current handler, whose Response decides
// both the content and how it goes out. Everything is driven by socket signals and timers, so the
// thread's event loop must run for a request to be served. A connection gets at most one answer.
// Per-connection state lives on the socket itself, and delayed work is tied to the socket's
// lifetime, so it ends when the client goes.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 203:
        return "Non-Authoritative Information";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Sends `block` again and again, keeping about a megabyte queued and refilling it as the client
// reads, until `limit` bytes have gone; then closes the connection.
void sendEndlessly(QTcpSocket* socket, const QByteArray& block, qint64 limit)
{
    // The count is shared because the lambda is copied into the connection and also called
    // directly below. It counts queued bytes, so the total can pass the limit by less than one
    // block.
    auto sent = std::make_shared<qint64>(0);
    const auto refill = [socket, block, sent, limit] {
        // With blocks of 262144 bytes, four fill the 1 MiB queue; bytesWritten then calls this
        // again as the client drains it. The state check stops the refilling once closing has
        // begun.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (1 << 20) &&
               *sent < limit) {
            socket->write(block);
            *sent += block.size();
        }
        if (*sent >= limit)
            socket->disconnectFromHost();
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, refill);
    refill();
}

} // namespace

LocalHttpServer::LocalHttpServer()
{
    // Until a test sets something else, each request gets an empty 200 answer.
    m_handler = [](const Request&) { return Response(); };
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::LocalHttpServer(const QByteArray& list) : LocalHttpServer()
{
    Response response;
    response.body = list;
    setResponse(response);
}

// Sockets that have already deleted themselves read as null through QPointer. The rest are aborted
// while the members their slots use still exist.
LocalHttpServer::~LocalHttpServer()
{
    for (const auto& socket : m_sockets)
        if (socket)
            socket->abort();
}

bool LocalHttpServer::listenOn(const QHostAddress& address)
{
    // QTcpServer does not listen twice, so the old port is given up first. URLs taken from
    // baseUrl() earlier no longer lead here.
    m_server.close();
    return m_server.listen(address, 0);
}

QUrl LocalHttpServer::baseUrl() const
{
    const QHostAddress address = m_server.serverAddress();
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    return QUrl(QStringLiteral("http://%1:%2").arg(host).arg(m_server.serverPort()));
}

void LocalHttpServer::setResponse(const Response& response)
{
    m_handler = [response](const Request&) { return response; };
}

void LocalHttpServer::setHandler(std::function<Response(const Request&)> handler)
{
    m_handler = std::move(handler);
}

QUrl LocalHttpServer::refusedUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The port must be read before close(), after which serverPort() returns 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

void LocalHttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Deletion is deferred because disconnected can be emitted from within a call on this very
        // socket, such as abort() in respond().
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    // A request may arrive in pieces: "GET / HT" is kept in the property and joined to the rest on
    // the next read.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool()) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Set before the handler runs, so that later bytes on this connection are only stored and
    // start no second answer.
    socket->setProperty("answered", true);

    Request request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // Recorded before answering, so requests() also holds those that are never answered.
    m_requests.append(request);
    respond(socket, m_handler(request));
}

void LocalHttpServer::respond(QTcpSocket* socket, const Response& response)
{
    if (response.delivery == Delivery::NeverAnswer)
        return;
    if (response.delivery == Delivery::Raw) {
        socket->write(response.body);
        socket->disconnectFromHost();
        return;
    }
    if (response.delivery == Delivery::Delayed) {
        Response now = response;
        // Without this change the timer's call would only start another delay. With the socket as
        // context, the call is dropped if the socket is destroyed first.
        now.delivery = Delivery::Whole;
        QTimer::singleShot(response.delayMs, socket, [this, socket, now] { respond(socket, now); });
        return;
    }

    // The head stays open, without its blank line, so that each delivery below can add its own
    // framing.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      response.reasonPhrase.value_or(reasonPhrase(response.status)) +
                      "\r\nConnection: close\r\n";
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (response.delivery == Delivery::Chunked) {
        if (response.contentLength && *response.contentLength >= 0)
            head += "Content-Length: " + QByteArray::number(*response.contentLength) + "\r\n";
        head += "Transfer-Encoding: chunked\r\n\r\n";
        // Chunk sizes are hexadecimal: a 20-byte body goes out as two chunks, each announced as
        // "a".
        const QByteArray half = response.body.left(response.body.size() / 2);
        const QByteArray rest = response.body.mid(half.size());
        socket->write(head + QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n" +
                      QByteArray::number(rest.size(), 16) + "\r\n" + rest + "\r\n0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (response.delivery == Delivery::TruncatedChunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        // The second chunk's size is announced but its bytes are not sent, so the client sees the
        // connection close inside a chunk.
        const QByteArray half = response.body.left(response.body.size() / 2);
        socket->write(head + QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n" +
                      QByteArray::number(response.body.size() - half.size(), 16) + "\r\n");
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    if (response.delivery == Delivery::EndlessHeader) {
        socket->write(head);
        // Header lines that never end.
        sendEndlessly(socket, QByteArray("X-Filler: " + QByteArray(1000, 'h') + "\r\n").repeated(256),
                      response.endlessLimit);
        return;
    }
    // A length above the body's size makes the answer end early for the client; with a negative
    // one, only the close marks the end.
    const qint64 length = response.contentLength.value_or(response.body.size());
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "\r\n";

    switch (response.delivery) {
    case Delivery::Whole:
        socket->write(head + response.body);
        socket->disconnectFromHost();
        break;
    case Delivery::ResetMidBody:
        socket->write(head + response.body.left(response.body.size() / 2));
        socket->flush();
        // abort() discards whatever is still queued, so the first half is given up to a second to
        // leave before it.
        socket->waitForBytesWritten(1000);
        socket->abort();
        break;
    case Delivery::Drip: {
        socket->write(head);
        auto* timer = new QTimer(socket);
        auto offset = std::make_shared<int>(0);
        // A 10-byte body with dripBytes 4 goes out as 4, 4 and 2 bytes; the fourth tick finds
        // nothing left and closes. The timer is the socket's child and dies with it.
        connect(timer, &QTimer::timeout, socket, [socket, timer, offset, response] {
            if (*offset >= response.body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(response.body.mid(*offset, response.dripBytes));
            *offset += response.dripBytes;
        });
        timer->start(response.dripIntervalMs);
        break;
    }
    case Delivery::DripHeader: {
        auto* timer = new QTimer(socket);
        auto offset = std::make_shared<int>(0);
        // Joining head and body lets one offset run through both, so pieces may straddle the blank
        // line.
        const QByteArray whole = head + response.body;
        connect(timer, &QTimer::timeout, socket, [socket, timer, offset, whole, response] {
            if (*offset >= whole.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(whole.mid(*offset, response.dripBytes));
            *offset += response.dripBytes;
        });
        timer->start(response.dripIntervalMs);
        break;
    }
    case Delivery::Endless: {
        // Content-Length still counts the body alone unless contentLength says otherwise, so by
        // default the filler lies beyond the announced end.
        socket->write(head + response.body);
        // Body lines that never end.
        sendEndlessly(socket, (QByteArray(1023, 'z') + '\n').repeated(256), response.endlessLimit);
        break;
    }
    // These have returned above; naming them instead of using a default lets the compiler warn
    // when a new Delivery is not handled.
    case Delivery::NeverAnswer:
    case Delivery::TruncatedChunked:
    case Delivery::Chunked:
    case Delivery::EndlessHeader:
    case Delivery::Delayed:
    case Delivery::Raw:
        break;
    }
}

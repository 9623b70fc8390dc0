// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests. It runs on the test's thread, so the code under
// test serves it from its own (nested) event loop. Each request gets the response the handler
// gives; how the response is delivered is chosen per response, down to misbehaving servers.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    enum class Delivery {
        Whole,            // status line, headers and body at once, then close
        NeverAnswer,      // read the request and say nothing, keeping the connection open
        ResetMidBody,     // send the headers and half the body, then abort the connection
        Drip,             // send the body a few bytes at a time, one piece every dripIntervalMs
        TruncatedChunked, // a chunked body whose last chunk never comes, then close
        Chunked,          // the whole body as chunks, without a Content-Length
        Endless,          // the body, then bytes as fast as the client takes them, until it
                          // closes the connection (or endlessLimit bytes went out)
        EndlessHeader,    // the status line, then header lines as fast as the client takes them,
                          // never the blank line that would end them (up to endlessLimit bytes)
        DripHeader,       // the status line and headers a few bytes at a time, one piece every
                          // dripIntervalMs, then the body
        Delayed,          // the whole answer, after delayMs
        Raw,              // the body's bytes alone, as the whole answer (status and headers are
                          // the test's to write), then close
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Delivery delivery = Delivery::Whole;
        int dripIntervalMs = 100;
        int delayMs = 300;
        int dripBytes = 4;
        // The Content-Length sent: the body's size unless set; -1 sends none. A chunked body
        // sends one only when it is set.
        std::optional<qint64> contentLength;
        qint64 endlessLimit = qint64(1) << 30;
        // The status line's reason phrase: the usual one for the status unless set.
        std::optional<QByteArray> reasonPhrase;
    };

    LocalHttpServer();
    // A server that answers every request with this list: 200 OK, the whole body at once.
    explicit LocalHttpServer(const QByteArray& list);
    ~LocalHttpServer() override;

    // Listens on another loopback address instead (::1, 127.0.0.2, ...), on a new port.
    bool listenOn(const QHostAddress& address);

    // Base URL, http://127.0.0.1:PORT (or the address listened on)
    QUrl baseUrl() const;

    void setResponse(const Response& response);
    void setHandler(std::function<Response(const Request&)> handler);

    QList<Request> requests() const { return m_requests; }

    // A base URL on 127.0.0.1 where nothing listens (the port was just released).
    static QUrl refusedUrl();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Response& response);

    QTcpServer m_server;
    std::function<Response(const Request&)> m_handler;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// A response of this status and body, delivered so.
inline LocalHttpServer::Response answer(int status, const QByteArray& body,
                                        LocalHttpServer::Delivery delivery = LocalHttpServer::Delivery::Whole)
{
    LocalHttpServer::Response response;
    response.status = status;
    response.body = body;
    response.delivery = delivery;
    return response;
}

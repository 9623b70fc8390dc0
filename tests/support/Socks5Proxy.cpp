// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "Socks5Proxy.h"

#include <QTcpSocket>

namespace {

// Values repeat because they belong to different fields of the protocol: 1 is a credentials
// version, a command and an address type, and 4 is both an address type and a reply code. The enum
// is unscoped so that they compare directly with the bytes read.
enum : quint8 {
    version = 5,
    credentialsVersion = 1,
    methodNone = 0x00,
    methodCredentials = 0x02,
    methodNoneAcceptable = 0xff,
    commandConnect = 1,
    addressIPv4 = 1,
    addressDomainName = 3,
    addressIPv6 = 4,
    replySucceeded = 0,
    replyHostUnreachable = 4,
    replyConnectionRefused = 5,
    replyCommandNotSupported = 7,
    replyAddressTypeNotSupported = 8,
};

// char may be signed, so a length byte of 200 could otherwise read as -56 and defeat the size
// checks. The caller must know that the index lies within the buffer.
quint8 byteAt(const QByteArray& bytes, int at)
{
    return quint8(bytes.at(at));
}

// A reply to a CONNECT: the address the proxy connected from, or none on a failure.
QByteArray reply(quint8 code, const QHostAddress& bound = QHostAddress(), quint16 port = 0)
{
    // A failure uses the defaults: a null address takes the IPv4 branch as 0, so code 4 gives the
    // ten bytes 5 4 0 1 0 0 0 0 0 0.
    QByteArray bytes;
    bytes.append(char(version)).append(char(code)).append('\0');
    if (bound.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR address = bound.toIPv6Address();
        bytes.append(char(addressIPv6)).append(reinterpret_cast<const char*>(address.c), 16);
    } else {
        const quint32 address = bound.toIPv4Address();
        bytes.append(char(addressIPv4));
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((address >> shift) & 0xff));
    }
    bytes.append(char(port >> 8)).append(char(port & 0xff));
    return bytes;
}

} // namespace

// One client: the greeting, the credentials, the CONNECT, then the relay both ways.
class Socks5Proxy::Session : public QObject
{
public:
    // The client socket owns the session, and the session owns the upstream socket, so deleting
    // the client frees all three.
    Session(Socks5Proxy* proxy, QTcpSocket* client) : QObject(client), m_proxy(proxy), m_client(client)
    {
        connect(client, &QTcpSocket::readyRead, this, &Session::onClientData);
        connect(client, &QTcpSocket::disconnected, this, [this] {
            if (m_upstream)
                m_upstream->disconnectFromHost();
        });
    }

private:
    enum class State { Greeting, Credentials, Request, Connecting, Relaying, Closed };

    // One read may hold part of a message or several. Each take function removes one whole message
    // and returns true, or returns false when it needs more bytes or has closed the session. A
    // greeting and a CONNECT sent together are thus handled in one pass.
    void onClientData()
    {
        m_buffer += m_client->readAll();
        bool progress = true;
        while (progress && !m_buffer.isEmpty()) {
            switch (m_state) {
            case State::Greeting:
                progress = takeGreeting();
                break;
            case State::Credentials:
                progress = takeCredentials();
                break;
            case State::Request:
                progress = takeRequest();
                break;
            case State::Relaying:
                m_upstream->write(m_buffer);
                m_buffer.clear();
                break;
            case State::Connecting: // kept until the upstream connection stands
            case State::Closed:
                progress = false;
                break;
            }
        }
    }

    bool takeGreeting()
    {
        // The second byte counts the methods that follow, so 05 01 00 is complete at 2 + 1 = 3
        // bytes.
        if (m_buffer.size() < 2 || m_buffer.size() < 2 + byteAt(m_buffer, 1))
            return false;
        if (byteAt(m_buffer, 0) != version)
            return close();
        const QByteArray methods = m_buffer.mid(2, byteAt(m_buffer, 1));
        m_buffer.remove(0, 2 + methods.size());
        // Just one method is acceptable at a time: a client that offers only credentials is
        // refused while none are required, and the reverse.
        const quint8 wanted = m_proxy->m_credentialsRequired ? methodCredentials : methodNone;
        if (!methods.contains(char(wanted))) {
            m_client->write(QByteArray(1, char(version)) + char(methodNoneAcceptable));
            return close();
        }
        m_client->write(QByteArray(1, char(version)) + char(wanted));
        m_state = wanted == methodCredentials ? State::Credentials : State::Request;
        return true;
    }

    bool takeCredentials()
    {
        if (m_buffer.size() < 2)
            return false;
        const int userLength = byteAt(m_buffer, 1);
        // The first test makes sure the password's length byte has arrived before the second reads
        // it. For user "ab" and password "xyz" that byte is at index 4 and the message takes 3 + 2
        // + 3 = 8 bytes.
        if (m_buffer.size() < 3 + userLength ||
            m_buffer.size() < 3 + userLength + byteAt(m_buffer, 2 + userLength))
            return false;
        const int passwordLength = byteAt(m_buffer, 2 + userLength);
        const QByteArray user = m_buffer.mid(2, userLength);
        const QByteArray password = m_buffer.mid(3 + userLength, passwordLength);
        const bool accepted = byteAt(m_buffer, 0) == credentialsVersion && user == m_proxy->m_user &&
                              password == m_proxy->m_password;
        m_buffer.remove(0, 3 + userLength + passwordLength);
        m_client->write(QByteArray(1, char(credentialsVersion)) + char(accepted ? 0 : 1));
        if (!accepted)
            return close();
        m_state = State::Request;
        return true;
    }

    bool takeRequest()
    {
        // Four fixed bytes plus the first of the address, which for a domain name is its length.
        if (m_buffer.size() < 5)
            return false;
        int addressLength = 0;
        Connect request;
        switch (byteAt(m_buffer, 3)) {
        case addressIPv4:
            addressLength = 4;
            break;
        case addressIPv6:
            addressLength = 16;
            request.addressType = Connect::AddressType::IPv6;
            break;
        case addressDomainName:
            // The length byte counts as part of the address here: a name of 7 characters gives 8,
            // and a request of 4 + 8 + 2 = 14 bytes.
            addressLength = 1 + byteAt(m_buffer, 4);
            request.addressType = Connect::AddressType::DomainName;
            break;
        default:
            m_client->write(reply(replyAddressTypeNotSupported));
            return close();
        }
        if (m_buffer.size() < 4 + addressLength + 2)
            return false;
        const QByteArray address = m_buffer.mid(4, addressLength);
        // High byte first: 0x01 0xbb is 1 * 256 + 187 = 443.
        request.port =
            quint16(byteAt(m_buffer, 4 + addressLength) << 8 | byteAt(m_buffer, 5 + addressLength));
        const quint8 command = byteAt(m_buffer, 1);
        m_buffer.remove(0, 4 + addressLength + 2);

        QHostAddress target;
        switch (request.addressType) {
        case Connect::AddressType::IPv4:
            // Each byte goes through quint8 first, so that one above 127 is not sign-extended over
            // its neighbours.
            target.setAddress(quint32(quint8(address[0])) << 24 | quint32(quint8(address[1])) << 16 |
                              quint32(quint8(address[2])) << 8 | quint32(quint8(address[3])));
            request.host = target.toString();
            break;
        case Connect::AddressType::IPv6:
            target.setAddress(reinterpret_cast<const quint8*>(address.constData()));
            request.host = target.toString();
            break;
        case Connect::AddressType::DomainName:
            // Skips the length byte. The host is recorded in the client's own spelling; only the
            // lookup is in lower case, to match addHost().
            request.host = QString::fromLatin1(address.mid(1));
            // Only the names it was given, or a literal sent as a name: never a real lookup.
            target = m_proxy->m_hosts.value(request.host.toLower(), QHostAddress(request.host));
            break;
        }
        // Recorded before the checks below, so connects() also lists requests refused for their
        // command or for an unknown name.
        m_proxy->m_connects.append(request);
        if (command != commandConnect) {
            m_client->write(reply(replyCommandNotSupported));
            return close();
        }
        if (target.isNull()) {
            m_client->write(reply(replyHostUnreachable));
            return close();
        }
        // Set before connecting, so that a failure is answered with a SOCKS reply and early client
        // data waits in m_buffer.
        m_state = State::Connecting;
        m_upstream = new QTcpSocket(this);
        connect(m_upstream, &QTcpSocket::connected, this, [this] {
            // The success reply must reach the client before any relayed byte. Data that came in
            // while connecting is sent on here, as no further readyRead is certain to follow for
            // it.
            m_client->write(reply(replySucceeded, m_upstream->localAddress(), m_upstream->localPort()));
            m_state = State::Relaying;
            if (!m_buffer.isEmpty()) {
                m_upstream->write(m_buffer);
                m_buffer.clear();
            }
        });
        connect(m_upstream, &QTcpSocket::readyRead, this, [this] { m_client->write(m_upstream->readAll()); });
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] { m_client->disconnectFromHost(); });
        connect(m_upstream, &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    // Once relaying, an error, which includes the remote side simply closing, must
                    // not put a SOCKS reply into the client's stream; the disconnected handler
                    // ends the session instead.
                    if (m_state != State::Connecting)
                        return;
                    m_client->write(reply(error == QAbstractSocket::ConnectionRefusedError
                                              ? replyConnectionRefused
                                              : replyHostUnreachable));
                    close();
                });
        m_upstream->connectToHost(target, request.port);
        return true;
    }

    // Returns false so that a take function can end the loop in onClientData() with "return
    // close()". A refusal written just before still goes out, since disconnectFromHost() waits for
    // pending writes.
    bool close()
    {
        m_state = State::Closed;
        m_buffer.clear();
        m_client->disconnectFromHost();
        return false;
    }

    Socks5Proxy* const m_proxy;
    QTcpSocket* const m_client;
    QTcpSocket* m_upstream = nullptr;
    QByteArray m_buffer;
    State m_state = State::Greeting;
};

Socks5Proxy::Socks5Proxy()
{
    connect(&m_server, &QTcpServer::newConnection, this, &Socks5Proxy::onNewConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

Socks5Proxy::~Socks5Proxy()
{
    // Aborting here runs the sessions' disconnected handlers while the proxy's members still
    // exist. Sockets deleted earlier have become null in their QPointer.
    for (const auto& socket : m_sockets)
        if (socket)
            socket->abort();
}

void Socks5Proxy::requireCredentials(const QByteArray& user, const QByteArray& password)
{
    // A session reads the flag when it takes its greeting, so a client already past that point is
    // not asked for credentials.
    m_user = user;
    m_password = password;
    m_credentialsRequired = true;
}

void Socks5Proxy::onNewConnection()
{
    // Several connections may be waiting by the time the signal is handled, so all are taken until
    // none is left.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_sockets.append(socket);
        new Session(this, socket);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

// A small SOCKS5 proxy (RFC 1928) on 127.0.0.1 for tests, with no authentication or with a user
// name and password (RFC 1929). It runs on the test's thread, like LocalHttpServer, so the code
// under test serves it from its own (nested) event loop. It only CONNECTs, to an IPv4 or IPv6
// address or to a name it was given: it never looks a name up itself, so a name only it knows
// proves that the client left the lookup to the proxy, and no lookup leaves the machine.
class Socks5Proxy : public QObject
{
    Q_OBJECT
public:
    // One CONNECT, as the client asked for it.
    struct Connect
    {
        enum class AddressType { IPv4, DomainName, IPv6 };
        AddressType addressType = AddressType::IPv4;
        QString host; // the name, or the address as text
        quint16 port = 0;

        bool operator==(const Connect& other) const
        {
            return addressType == other.addressType && host == other.host && port == other.port;
        }
    };

    Socks5Proxy();
    ~Socks5Proxy() override;

    quint16 port() const { return m_server.serverPort(); }

    // A name the proxy connects to at this address.
    void addHost(const QString& name, const QHostAddress& address)
    {
        m_hosts.insert(name.toLower(), address);
    }

    // From now on only a client that sends this user and password gets through.
    void requireCredentials(const QByteArray& user, const QByteArray& password);

    QList<Connect> connects() const { return m_connects; }

private:
    class Session;

    void onNewConnection();

    QTcpServer m_server;
    QHash<QString, QHostAddress> m_hosts;
    QByteArray m_user;
    QByteArray m_password;
    bool m_credentialsRequired = false;
    QList<Connect> m_connects;
    QList<QPointer<QTcpSocket>> m_sockets;
};

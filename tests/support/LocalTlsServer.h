// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

// A TLS server on 127.0.0.1 for tests, with a self-signed certificate made for it by openssl(1)
// (so no key is kept in the sources). It counts the handshakes begun and the requests that
// arrived through one, and answers each request with the list.
class LocalTlsServer : public QTcpServer
{
public:
    explicit LocalTlsServer(const QByteArray& list, const QString& commonName = QStringLiteral("127.0.0.1"))
        : m_list(list)
    {
        // Each early return in this constructor leaves m_ready false and the server not listening,
        // so a test must check ready() before it uses baseUrl().
        if (!QSslSocket::supportsSsl() || !m_directory.isValid())
            return;
        const QString key = m_directory.filePath(QStringLiteral("key.pem"));
        const QString certificate = m_directory.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        openssl.setStandardOutputFile(QProcess::nullDevice());
        openssl.setStandardErrorFile(QProcess::nullDevice());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=") + commonName, QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), certificate});
        // waitForFinished() also returns false when openssl could not be started or outlasts the
        // default timeout.
        const bool made = openssl.waitForFinished() && openssl.exitStatus() == QProcess::NormalExit &&
                          openssl.exitCode() == 0;
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
        QFile keyFile(key);
        if (!made || certificates.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
            return;
        m_certificate = certificates.front();
        // The algorithm must match the "-newkey ec" above; a key that cannot be parsed as such is
        // null, and ready() stays false.
        m_key = QSslKey(keyFile.readAll(), QSsl::Ec);
        // Port 0 lets the system pick a free port, which serverPort() then reports. Listening
        // comes last, so no client can connect before the certificate and key are in place.
        m_ready = !m_key.isNull() && listen(QHostAddress::LocalHost, 0);
    }

    // False where this machine has no TLS for Qt, or no openssl(1) to make the certificate.
    bool ready() const { return m_ready; }
    QUrl baseUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(serverPort())); }
    int handshakes() const { return m_handshakes; }
    int requests() const { return m_requests; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Counted before any TLS exchange, so a client that rejects the certificate leaves
        // handshakes() at 1 and requests() at 0.
        ++m_handshakes;
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            // These bytes are already decrypted. A request may come in pieces, so nothing is
            // answered before the blank line that ends its headers.
            m_buffer += socket->readAll();
            if (!m_buffer.contains("\r\n\r\n"))
                return;
            m_buffer.clear();
            ++m_requests;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_list.size()) +
                          "\r\nConnection: close\r\n\r\n" + m_list);
            // This closes only after the pending reply has been written; the disconnected signal
            // then frees the socket.
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QByteArray m_list;
    QTemporaryDir m_directory;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QByteArray m_buffer;
    bool m_ready = false;
    int m_handshakes = 0;
    int m_requests = 0;
};

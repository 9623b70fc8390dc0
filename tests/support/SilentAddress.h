// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A loopback address and port where a connection neither completes nor is refused, as on a broken
// route: a listening socket whose backlog one queued connection already fills, so the kernel
// drops every further SYN and the connecting side waits for its handshake for as long as it waits.
class SilentAddress
{
public:
    // address: a numeric loopback address ("127.0.0.2", "::1"); port: the port to silence on it.
    SilentAddress(const std::string& address, unsigned short port)
    {
        sockaddr_storage storage{};
        socklen_t length = 0;
        const int family = address.find(':') == std::string::npos ? AF_INET : AF_INET6;
        if (family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) != 1)
                return;
            length = sizeof(sockaddr_in);
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) != 1)
                return;
            length = sizeof(sockaddr_in6);
        }
        const auto* at = reinterpret_cast<const sockaddr*>(&storage);
        m_listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_filler = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_ok = m_listener >= 0 && m_filler >= 0 && ::bind(m_listener, at, length) == 0 &&
               ::listen(m_listener, 0) == 0 && ::connect(m_filler, at, length) == 0;
    }
    ~SilentAddress()
    {
        for (const int descriptor : {m_filler, m_listener})
            if (descriptor >= 0)
                ::close(descriptor);
    }
    SilentAddress(const SilentAddress&) = delete;
    SilentAddress& operator=(const SilentAddress&) = delete;

    // False where the address cannot be listened on (no IPv6 loopback, the port taken).
    bool ok() const { return m_ok; }

private:
    int m_listener = -1;
    int m_filler = -1;
    bool m_ok = false;
};

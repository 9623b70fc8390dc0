// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

#include <QByteArray>
#include <QString>

class QUrl;

namespace Norvane::BlockList {

// How a download reaches its server, as reports show it.
struct DownloadRoute
{
    enum class Kind {
        Direct,
        HttpProxy,   // requests (and TLS tunnels) through an HTTP proxy
        Socks5Proxy, // a SOCKS5 proxy, which also looks up the server's name
    };
    Kind kind = Kind::Direct;
    QString proxyHost; // empty when direct
    quint16 proxyPort = 0;
};

// The route with the proxy's credentials, which stay out of every report.
struct ProxyRoute
{
    DownloadRoute route;
    QByteArray user;
    QByteArray password;
    bool tunnel = false;      // an HTTP proxy reached with CONNECT, also for http://
    bool proxyLooksUp = true; // SOCKS5: the proxy resolves the server's name
    bool usable = true;       // false: every proxy offered was unfit for the request
};

bool operator==(const ProxyRoute& a, const ProxyRoute& b);
inline bool operator!=(const ProxyRoute& a, const ProxyRoute& b)
{
    return !(a == b);
}

// The proxy Qt's own network access would use for the URL: the application proxy, a host's own
// proxy factory, or the system configuration when the host turned it on. A proxy whose type or
// capabilities cannot carry the request is passed over, as QNetworkAccessManager passes it over.
// May block
// (a system configuration can look for a PAC file), so it is asked on the download's worker.
ProxyRoute proxyRouteFor(const QUrl& url);

// "direct", "http", "socks5": for reports.
const char* routeKindName(DownloadRoute::Kind kind);

} // namespace Norvane::BlockList

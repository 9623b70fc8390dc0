// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListProxyRoute_p.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

namespace Norvane::BlockList {

ProxyRoute proxyRouteFor(const QUrl& url)
{
    // QNetworkAccessManager's choice: the first proxy that can carry the request. Plain HTTP goes
    // to a caching-capable HTTP proxy as an absolute-form request; anything else needs a proxy
    // that tunnels (CONNECT, SOCKS5), and "no proxy" tunnels too.
    const bool tls = url.scheme() == QLatin1String("https");
    ProxyRoute proxy;
    for (const QNetworkProxy& candidate : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        const QNetworkProxy::Capabilities capabilities = candidate.capabilities();
        const QNetworkProxy::ProxyType type = candidate.type();
        const bool http = type == QNetworkProxy::HttpProxy || type == QNetworkProxy::HttpCachingProxy;
        if (!tls && http && (capabilities & QNetworkProxy::CachingCapability)) {
            proxy.route.kind = DownloadRoute::Kind::HttpProxy;
        } else if (!(capabilities & QNetworkProxy::TunnelingCapability)) {
            continue;
        } else if (type == QNetworkProxy::NoProxy || type == QNetworkProxy::DefaultProxy) {
            return proxy;
        } else if (type == QNetworkProxy::HttpProxy) {
            proxy.route.kind = DownloadRoute::Kind::HttpProxy;
            proxy.tunnel = true;
        } else if (type == QNetworkProxy::Socks5Proxy) {
            proxy.route.kind = DownloadRoute::Kind::Socks5Proxy;
            proxy.proxyLooksUp = capabilities & QNetworkProxy::HostNameLookupCapability;
        } else {
            continue;
        }
        proxy.route.proxyHost = candidate.hostName();
        proxy.route.proxyPort = candidate.port();
        proxy.user = candidate.user().toUtf8();
        proxy.password = candidate.password().toUtf8();
        return proxy;
    }
    // Proxies, but none that can carry the request: Qt's network access makes none either.
    proxy.usable = false;
    return proxy;
}

bool operator==(const ProxyRoute& a, const ProxyRoute& b)
{
    return a.route.kind == b.route.kind && a.route.proxyHost == b.route.proxyHost &&
           a.route.proxyPort == b.route.proxyPort && a.user == b.user && a.password == b.password &&
           a.tunnel == b.tunnel && a.proxyLooksUp == b.proxyLooksUp && a.usable == b.usable;
}

const char* routeKindName(DownloadRoute::Kind kind)
{
    switch (kind) {
    case DownloadRoute::Kind::HttpProxy:
        return "http";
    case DownloadRoute::Kind::Socks5Proxy:
        return "socks5";
    case DownloadRoute::Kind::Direct:
        break;
    }
    return "direct";
}

} // namespace Norvane::BlockList

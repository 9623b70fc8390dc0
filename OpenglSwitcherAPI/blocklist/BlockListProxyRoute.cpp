// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListProxyRoute_p.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

namespace Norvane::App::detail {

ProxyRoute proxyRouteFor(const QUrl& url)
{
    ProxyRoute proxy;
    for (const QNetworkProxy& candidate : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        switch (candidate.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy: // never an answer of the factory; taken as none
            return proxy;
        case QNetworkProxy::HttpCachingProxy:
            // A caching proxy sees the request itself, which TLS does not let it.
            if (url.scheme() == QLatin1String("https"))
                continue;
            Q_FALLTHROUGH();
        case QNetworkProxy::HttpProxy:
            proxy.route.kind = DownloadRoute::Kind::HttpProxy;
            break;
        case QNetworkProxy::Socks5Proxy:
            proxy.route.kind = DownloadRoute::Kind::Socks5Proxy;
            break;
        case QNetworkProxy::FtpCachingProxy:
            continue;
        }
        proxy.route.proxyHost = candidate.hostName();
        proxy.route.proxyPort = candidate.port();
        proxy.user = candidate.user().toUtf8();
        proxy.password = candidate.password().toUtf8();
        return proxy;
    }
    return proxy;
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

} // namespace Norvane::App::detail

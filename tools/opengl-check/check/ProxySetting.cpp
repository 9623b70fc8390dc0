// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ProxySetting.h"

#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <QUrl>

namespace OpenglCheck {

namespace {

QString wants(const QString& value, const QString& problem)
{
    return QStringLiteral("--proxy wants none, system, http://[USER:PASSWORD@]HOST:PORT or "
                          "socks5://[USER:PASSWORD@]HOST:PORT, not '%1': %2")
        .arg(withProxyPasswordMasked(value), problem);
}

// Why the URL names no proxy; empty when it names one.
QString proxyUrlProblem(const QString& value, const QUrl& url)
{
    if (!value.contains(QLatin1String("://")))
        return QStringLiteral("no http:// or socks5:// in front");
    // Qt's error text would quote the value whole, password and all.
    if (!url.isValid())
        return QStringLiteral("not a valid URL");
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("socks5"))
        return QStringLiteral("the scheme '%1' is neither http nor socks5").arg(url.scheme());
    if (url.host().isEmpty())
        return QStringLiteral("no host");
    if (url.port() < 0)
        return QStringLiteral("no port");
    if (url.port() == 0)
        return QStringLiteral("port 0");
    if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return QStringLiteral("a path, query or fragment, which a proxy's address has not");
    return QString();
}

} // namespace

QString withProxyPasswordMasked(const QString& text)
{
    // Only a real scheme counts, so that a "://" inside a password cannot move the start past it.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch match = scheme.match(text);
    const int start = match.hasMatch() ? match.capturedLength() : 0;
    // The last '@', not the first: an unencoded '@' in the password must not end the masking early.
    const int at = text.lastIndexOf(QLatin1Char('@'));
    if (at < start)
        return text;
    const int colon = text.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon > at)
        return text;
    return text.left(colon + 1) + QStringLiteral("***") + text.mid(at);
}

QString parseProxySetting(const QString& value, ProxySetting& setting)
{
    if (value == QLatin1String("none") || value == QLatin1String("system")) {
        setting = ProxySetting();
        setting.kind = value == QLatin1String("none") ? ProxySetting::Kind::None : ProxySetting::Kind::System;
        setting.shown = value;
        return QString();
    }
    const QUrl url(value, QUrl::StrictMode);
    const QString problem = proxyUrlProblem(value, url);
    if (!problem.isEmpty())
        return wants(value, problem);

    const QString user = url.userName(QUrl::FullyDecoded);
    const QString password = url.password(QUrl::FullyDecoded);
    setting.kind = ProxySetting::Kind::Application;
    setting.proxy = QNetworkProxy(url.scheme() == QLatin1String("http") ? QNetworkProxy::HttpProxy
                                                                        : QNetworkProxy::Socks5Proxy,
                                  url.host(), quint16(url.port()), user, password);
    // Written from the parts rather than masked in the value, so nothing of the password can
    // slip through a form the masking does not expect.
    QString shown = url.scheme() + QStringLiteral("://");
    if (!user.isEmpty() || !password.isEmpty())
        shown += url.userName(QUrl::FullyEncoded) +
                 (password.isEmpty() ? QString() : QStringLiteral(":***")) + QLatin1Char('@');
    const QString host = url.host(QUrl::FullyEncoded);
    shown += (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) +
             QLatin1Char(':') + QString::number(url.port());
    setting.shown = shown;
    return QString();
}

void applyProxySetting(const ProxySetting& setting)
{
    switch (setting.kind) {
    case ProxySetting::Kind::None:
        break;
    case ProxySetting::Kind::System:
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        break;
    case ProxySetting::Kind::Application:
        QNetworkProxy::setApplicationProxy(setting.proxy);
        break;
    }
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QNetworkProxy>
#include <QString>

namespace OpenglCheck {

// The proxy configuration of --proxy, to run the check as a host that configures Qt's network
// access that way would: the check's download follows whatever proxy Qt would use.
struct ProxySetting
{
    enum class Kind {
        None,        // Qt's own default, untouched
        System,      // the system's configuration, as a host that turns it on
        Application, // an application proxy, as a host that sets one
    };
    Kind kind = Kind::None;
    QNetworkProxy proxy; // for Application
    QString shown;       // "none", "system", or the proxy's URL with its password as "***"
};

// Why the --proxy value names no setting; empty when it names one, which fills in setting.
QString parseProxySetting(const QString& value, ProxySetting& setting);

// Configures this process's Qt network access; before the check starts its download.
void applyProxySetting(const ProxySetting& setting);

// The text with the password of a URL's user information written as "***", also where the text
// is no valid URL: everything between the user name's ':' and the last '@'.
QString withProxyPasswordMasked(const QString& text);

} // namespace OpenglCheck

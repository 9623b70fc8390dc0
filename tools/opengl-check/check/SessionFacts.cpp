// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SessionFacts.h"

#include "SmallFiles.h"

namespace OpenglCheck {

namespace {

// "localhost:10.0" or "192.0.2.4:0" reach the X server over TCP; ":0", "unix:0" and a socket
// path ("/tmp/.X11-unix/X0") are local.
bool isTcpDisplay(const QString& display)
{
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || display.startsWith(QLatin1Char('/')))
        return false;
    const QString host = display.left(colon);
    return host != QLatin1String("unix") && !host.startsWith(QLatin1String("unix/"));
}

} // namespace

SessionFacts sessionFacts(const QProcessEnvironment& environment, bool flatpakInfoExists,
                          const QString& containerMark)
{
    SessionFacts facts;
    const auto has = [&environment](const char* name) {
        return !environment.value(QLatin1String(name)).isEmpty();
    };
    if (has("XRDP_SESSION") || has("XRDP_SOCKET_PATH"))
        facts.remoteSession = QStringLiteral("rdp");
    else if (has("VNCDESKTOP"))
        facts.remoteSession = QStringLiteral("vnc");
    else if ((has("SSH_CONNECTION") || has("SSH_CLIENT")) &&
             isTcpDisplay(environment.value(QStringLiteral("DISPLAY"))))
        facts.remoteSession = QStringLiteral("ssh");

    if (flatpakInfoExists || has("FLATPAK_ID")) {
        facts.sandbox = QStringLiteral("flatpak");
        facts.sandboxApp = environment.value(QStringLiteral("FLATPAK_ID"));
    } else if (has("SNAP_NAME")) {
        facts.sandbox = QStringLiteral("snap");
        facts.sandboxApp = environment.value(QStringLiteral("SNAP_NAME"));
    }
    facts.sandboxApp.truncate(128);
    // systemd's convention, which podman, LXC and systemd-nspawn follow; Docker leaves a file.
    if (facts.sandbox.isEmpty()) {
        facts.container =
            has("container") ? environment.value(QStringLiteral("container")).left(32) : containerMark;
    }
    facts.wsl = has("WSL_DISTRO_NAME") || has("WSL_INTEROP");
    return facts;
}

SessionFacts collectSessionFacts()
{
    const QString containerMark = isRegularFile(QStringLiteral("/.dockerenv")) ? QStringLiteral("docker")
                                  : isRegularFile(QStringLiteral("/run/.containerenv"))
                                      ? QStringLiteral("podman")
                                      : QString();
    return sessionFacts(QProcessEnvironment::systemEnvironment(),
                        isRegularFile(QStringLiteral("/.flatpak-info")), containerMark);
}

} // namespace OpenglCheck

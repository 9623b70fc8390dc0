// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace OpenglCheck {

// How the display reaches the process, and what encloses the process: the two situations in which
// the machine's own GPU and driver are out of the application's reach.
struct SessionFacts
{
    QString remoteSession; // "ssh", "vnc" or "rdp" when the display is not local; empty otherwise
    QString sandbox;       // "flatpak" or "snap"; empty outside a sandbox
    QString sandboxApp;    // the sandboxed application's id (FLATPAK_ID, SNAP_NAME), where known
    QString container;     // "docker", "podman", "lxc", ... outside a sandbox; empty when none shows
    bool wsl = false;      // Windows' Subsystem for Linux, whose GPU is Windows' through /dev/dxg
};

// From the environment, and from whether /.flatpak-info exists (Flatpak's mark inside its
// sandbox), /.dockerenv or /run/.containerenv (a container engine's). Only SSH with a display over TCP counts
// as remote for SSH: an SSH login that starts the application on the machine's own display is local.
SessionFacts sessionFacts(const QProcessEnvironment& environment, bool flatpakInfoExists,
                          const QString& containerMark = QString());

SessionFacts collectSessionFacts();

} // namespace OpenglCheck

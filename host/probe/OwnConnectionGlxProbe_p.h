// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the NorvaneHost API. It exists purely as an implementation detail. This
// header file may change from version to version without notice, or even be removed.
//
// We mean it.

#include "CurrentContextAnswer_p.h"

#include <host/OglInfo.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace Norvane::Ogl::detail {

// The probe of an X session that never touches Qt's OpenGL integration: a connection of its own
// to the X server Qt's connection reaches (so the same GPU and driver), GLX on it directly, a
// context made as Qt's GLX contexts are made (glXCreateContextAttribsARB from the requested
// version down, the same flags and profile) and made current on a 1x1 pbuffer of a framebuffer
// configuration of the attributes Qt asks for (the configuration never changes the readings). It reads what
// Qt's probe reads, with the same device description, so that its answer equals the answer of a
// QOpenGLContext on a QOffscreenSurface. Qt sets its GL integration up on first use without a lock, and a
// widget window the GUI thread shows meanwhile uses it too; this probe leaves it alone, so the host may build
// its windows while the probe runs. Everything it makes it destroys again on the calling thread, and it
// closes its connection. libX11 and libGL are looked up at run time and never unloaded.
//
// The 3.2 core retry follows when the default context reports less than 3.0, as in Qt's probe.
// No answer where this way is not open (no libX11 or libGL, no such display, no GLX 1.3,
// no configuration, no pbuffer) or where a step fails: the caller then asks Qt.
//
// Xlib waits for the server without a bound, so before it connects, the probe greets the server
// on a socket of its own and waits for its first byte until the deadline, or until stop is set
// (the application ends). A server that stays silent is reported as such: Qt's connection goes
// to the same server, so asking Qt instead would wait just as long.
struct X11ProbeAnswer
{
    std::optional<OglInfo> info;
    bool serverSilent = false;
};
// Whether the X server behind a display name answers a connection's greeting (the same greeting
// the probe above sends first) before the deadline: Silent when it accepts and stays silent,
// Stopped when stop was set first, Answered otherwise (also where that cannot be told: a display
// over TCP, or nothing that listens, which Xlib reports at once).
enum class X11Greeting { Answered, Silent, Stopped };
X11Greeting greetX11Server(const std::string& displayName, std::chrono::steady_clock::time_point deadline,
                           const std::atomic<bool>& stop);

X11ProbeAnswer probeX11OnOwnConnection(const std::string& displayName, const ContextRequest& defaultContext,
                                       const ContextRequest& coreRetry,
                                       std::chrono::steady_clock::time_point deadline,
                                       const std::atomic<bool>& stop);

} // namespace Norvane::Ogl::detail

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

#include <optional>
#include <string>

namespace Norvane::Ogl::detail {

// The probe of a Wayland session without a surface: a connection of its own to the session's
// compositor (the same one Qt's connection reaches, so the same GPU and driver), an EGL display
// on it, and a context made current with EGL_KHR_surfaceless_context. It asks the context what
// Qt's probe asks and derives the profile and the extension count the way Qt does, so that its
// answer equals the answer of a QOpenGLContext on a QOffscreenSurface. Everything it makes it
// destroys again, on the calling thread; the connection and the EGL display are its own, so
// Qt's are never touched. EGL and libwayland-client are looked up at run time and never
// unloaded.
//
// The 3.2 core retry follows when the default context reports less than 3.0, as in Qt's probe.
// Returns nothing where this way is not open (no libEGL, no Wayland platform in EGL, no
// surfaceless contexts, no connection) or where a step fails: the caller then asks Qt.
std::optional<OglInfo> probeWaylandWithoutSurface(const std::string& waylandDisplay,
                                                  const ContextRequest& defaultContext,
                                                  const ContextRequest& coreRetry);

} // namespace Norvane::Ogl::detail

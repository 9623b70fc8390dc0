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

#include "DeviceDescription_p.h"

#include <host/OglInfo.h>

#include <optional>

namespace Norvane::Ogl::detail {

// What a context of Qt's is asked for, written out for a context made without Qt.
struct ContextRequest
{
    bool openGles = false; // OpenGL ES instead of desktop OpenGL
    int majorVersion = 2;
    int minorVersion = 0;
    bool coreProfile = false;
    bool compatibilityProfile = false;
    bool debugContext = false;
    bool deprecatedFunctions = false;
    bool resetNotification = false;
    // The framebuffer; -1 where the format leaves a size to the driver.
    int redSize = -1;
    int greenSize = -1;
    int blueSize = -1;
    int alphaSize = -1;
    int depthSize = -1;
    int stencilSize = -1;
    int samples = -1;
    bool singleBuffer = false;
    bool stereo = false;
};

// Where the profile Qt reports for an OpenGL ES context comes from: its EGL contexts report the
// requested one, its GLX contexts none.
enum class EsProfile { Requested, NoProfile };

// The strings and the version of the context current on this thread, read the same way by every
// probe route (Qt's contexts and the routes' own): GL_VERSION, GL_RENDERER, GL_VENDOR and
// GL_SHADING_LANGUAGE_VERSION, and the version from GL_MAJOR_VERSION (or GL_VERSION before 3.0).
// gl looks up OpenGL's functions. Nothing where the driver gives no version string or the
// functions are missing. The profile, the extension count and the device fields are not read here.
std::optional<OglInfo> readCurrentContext(const FunctionLookup& gl);

// The profile and the extension count of the current context as Qt derives them for a context of
// its own, for the routes that make their context without Qt; Qt's probe takes Qt's own.
void deriveAsQt(const FunctionLookup& gl, const ContextRequest& request, EsProfile esProfile, OglInfo& info);

} // namespace Norvane::Ogl::detail

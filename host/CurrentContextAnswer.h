// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "DeviceDescription.h"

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
enum class EsProfile { Requested, None };

// What Qt's probe reads of a QOpenGLContext, read of the context current on this thread: the
// strings, the version (GL_MAJOR_VERSION, or GL_VERSION before 3.0), the profile and the
// extension count as Qt derives them. gl looks up OpenGL's functions. Nothing where the driver
// gives no version string or the functions are missing. The device fields are not read here.
std::optional<OglInfo> readCurrentContext(const FunctionLookup& gl, const ContextRequest& request,
                                          EsProfile esProfile);

} // namespace Norvane::Ogl::detail

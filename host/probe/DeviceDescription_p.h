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

#include <host/OglInfo.h>

#include <functional>

namespace Norvane::Ogl::detail {

// A function of the window-system library, looked up by name (glXGetProcAddressARB,
// eglGetProcAddress); null where it has none.
using AnyFunction = void (*)();
using FunctionLookup = std::function<AnyFunction(const char* name)>;

// GLX: whether the context renders directly, and Mesa's description of the device behind it
// (GLX_MESA_query_renderer: acceleration, ids, video memory, driver and profile versions). Asks
// about the context current on this thread, so nothing is created for it. Every probe route asks
// through this one function, so that their answers cannot drift apart.
OglDeviceFacts describeGlxDevice(const FunctionLookup& glx, void* display, void* context);

// EGL: rendering is direct. The display's device (EGL_EXT_device_query) names the DRM device
// file, or says that it is Mesa's software device. queryString is eglQueryString.
using EglQueryString = const char* (*)(void* display, int name);
OglDeviceFacts describeEglDevice(const FunctionLookup& egl, EglQueryString queryString, void* display);

} // namespace Norvane::Ogl::detail

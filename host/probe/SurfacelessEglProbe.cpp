// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SurfacelessEglProbe_p.h"

#include "CoreProfileRetry_p.h"
#include "CurrentContextAnswer_p.h"
#include "DeviceDescription_p.h"
#include "DriverResidence_p.h"
#include "RuntimeLibrary_p.h"

#if __has_include(<EGL/egl.h>) && __has_include(<EGL/eglext.h>)
// Reads the OpenGL details of a Wayland session's driver through a context that has no window
// behind it. Two function tables, filled once per process and shared by later probes, supply the
// Wayland and EGL calls; if either lacks a needed function, the probe ends with no answer.
// Otherwise one connection and its display serve the default context and, where withCoreRetry asks
// for it, a second one. Each context is made current, read, unbound and destroyed before
// askContext returns, and the display and connection go last.
#define OPENGLSWITCHER_HAVE_EGL 1
// Only the types and constants: every function is looked up at run time, so nothing links libEGL.
#define EGL_EGL_PROTOTYPES 0
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "EglLibrary_p.h"
#endif

#include <cstring>
#include <string>
#include <vector>

namespace Norvane::Ogl::detail {

using Norvane::detail::hasExtension;
using Norvane::detail::residentLibrary;
using Norvane::detail::symbol;

#ifndef OPENGLSWITCHER_HAVE_EGL

// Keeps the same signature as the full probe, so callers need no conditional code of their own.
std::optional<OglInfo> probeWaylandWithoutSurface(const std::string&, const ContextRequest&,
                                                  const ContextRequest&)
{
    return std::nullopt; // built without EGL's headers: Qt's probe answers
}

#else

namespace {

// Uses void* for the connection, so no Wayland header is needed to build this.
struct Wayland
{
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    Connect connect = nullptr;
    Disconnect disconnect = nullptr;

    static const Wayland& get()
    {
        // Filled on the first call and kept: a library not found then stays unusable for the rest
        // of the process.
        static const Wayland wayland = [] {
            Wayland loaded;
            if (void* library = residentLibrary("libwayland-client.so.0")) {
                loaded.connect = symbol<Connect>(library, "wl_display_connect");
                loaded.disconnect = symbol<Disconnect>(library, "wl_display_disconnect");
            }
            return loaded;
        }();
        return wayland;
    }
    // Both are required, as a connection that could not be closed again must not be opened.
    bool usable() const { return connect && disconnect; }
};

// libEGL's core, with the platform display of EGL_EXT_platform_base where this libEGL offers it
// for Wayland; EGL 1.5's eglGetPlatformDisplay takes the same arguments but EGLAttrib attributes,
// and none are passed here.
struct Egl : Norvane::detail::EglLibrary
{
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;

    static const Egl& get()
    {
        static const Egl egl = [] {
            Egl loaded;
            // Copies the shared table's pointers into this one's base part; the Wayland addition
            // below leaves the shared table untouched.
            static_cast<EglLibrary&>(loaded) = EglLibrary::get();
            if (!loaded.getProcAddress || !loaded.queryString)
                return loaded;
            // Without a display, EGL answers with its client extensions, which can be read before
            // anything is initialized.
            const char* clientExtensions = loaded.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
            const bool waylandPlatform = hasExtension(clientExtensions, "EGL_KHR_platform_wayland") ||
                                         hasExtension(clientExtensions, "EGL_EXT_platform_wayland");
            // The extension string decides, not the pointer: eglGetProcAddress may return a
            // non-null address for a function that is not supported.
            if (waylandPlatform && hasExtension(clientExtensions, "EGL_EXT_platform_base"))
                loaded.getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                    loaded.getProcAddress("eglGetPlatformDisplayEXT"));
            return loaded;
        }();
        return egl;
    }

    // Also false when EGL offers no Wayland platform, since getPlatformDisplay then stays null.
    bool usable() const
    {
        return getProcAddress && queryString && getPlatformDisplay && initialize && terminate &&
               chooseConfig && bindApi && createContext && destroyContext && makeCurrent && releaseThread;
    }
};

// The attributes Qt's EGL contexts are made with.
std::vector<EGLint> contextAttributes(const ContextRequest& request, bool khrCreateContext)
{
    // A debug 3.2 core request for desktop OpenGL without deprecated functions yields version 3,
    // minor 2, both flags, the core profile bit and EGL_NONE. Without EGL_KHR_create_context only
    // the 3 and EGL_NONE remain.
    std::vector<EGLint> attributes{EGL_CONTEXT_CLIENT_VERSION, request.majorVersion};
    if (khrCreateContext) {
        attributes.insert(attributes.end(), {EGL_CONTEXT_MINOR_VERSION_KHR, request.minorVersion});
        EGLint flags = 0;
        if (request.debugContext)
            flags |= EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR;
        // OpenGL ES and versions below 3 never get this flag.
        if (!request.openGles && request.majorVersion >= 3 && !request.deprecatedFunctions)
            flags |= EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE_BIT_KHR;
        if (flags)
            attributes.insert(attributes.end(), {EGL_CONTEXT_FLAGS_KHR, flags});
        if (!request.openGles)
            attributes.insert(attributes.end(),
                              {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                               request.coreProfile ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR
                                                   : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR});
    }
    attributes.push_back(EGL_NONE);
    return attributes;
}

// One context of the request on the display, made current without a surface, asked and
// destroyed. Nothing when a step fails.
std::optional<OglInfo> askContext(const Egl& egl, EGLDisplay display, const ContextRequest& request)
{
    // The bound API is state of the calling thread and decides which kind of context createContext
    // makes, so this comes first.
    if (!egl.bindApi(request.openGles ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
        return std::nullopt;
    // OpenGL ES 3.1 asks for the ES3 bit, ES 2.0 for the ES2 bit.
    const EGLint renderable = !request.openGles           ? EGL_OPENGL_BIT
                              : request.majorVersion >= 3 ? EGL_OPENGL_ES3_BIT
                                                          : EGL_OPENGL_ES2_BIT;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // EGL reports success even when no config matches, so the count is checked too.
    if (!egl.chooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
        return std::nullopt;
    const bool khrCreateContext =
        hasExtension(egl.queryString(display, EGL_EXTENSIONS), "EGL_KHR_create_context");
    const std::vector<EGLint> attributes = contextAttributes(request, khrCreateContext);
    EGLContext context = egl.createContext(display, config, EGL_NO_CONTEXT, attributes.data());
    if (context == EGL_NO_CONTEXT)
        return std::nullopt;
    std::optional<OglInfo> answer;
    // Binding without surfaces relies on EGL_KHR_surfaceless_context, which the caller has checked
    // on this display.
    if (egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // EGL 1.5 and EGL_KHR_get_all_proc_addresses give core functions through
        // eglGetProcAddress too.
        const FunctionLookup lookup = [&egl](const char* name) { return egl.getProcAddress(name); };
        answer = readCurrentContext(lookup);
        // The device fields come from the one description the probe on Qt's contexts uses.
        if (answer) {
            deriveAsQt(lookup, request, EsProfile::Requested, *answer);
            answer->setDevice(
                describeEglDevice(lookup, reinterpret_cast<EglQueryString>(egl.queryString), display));
        }
        // A context still current would only be marked for deletion by destroyContext, so it is
        // unbound first.
        egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    egl.destroyContext(display, context);
    return answer;
}

// The connection and the EGL display of one probe, released in reverse order.
class OwnDisplay
{
public:
    OwnDisplay(const Wayland& wayland, const Egl& egl, const std::string& name)
        : m_wayland(wayland), m_egl(egl)
    {
        m_connection = wayland.connect(name.c_str());
        if (!m_connection)
            return;
        m_display = egl.getPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, m_connection, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        // Initialization is tried only on a real display, and its result decides whether the
        // destructor terminates it.
        m_initialized = m_display != EGL_NO_DISPLAY && egl.initialize(m_display, &major, &minor);
    }
    // The display uses the connection, so it is terminated before the disconnect. Each step also
    // copes with a constructor that stopped halfway.
    ~OwnDisplay()
    {
        if (m_initialized)
            m_egl.terminate(m_display);
        m_egl.releaseThread();
        if (m_connection)
            m_wayland.disconnect(m_connection);
    }
    // A copy would terminate the display and close the connection twice.
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // A display that failed to initialize is reported as EGL_NO_DISPLAY, so callers need one check
    // only.
    EGLDisplay display() const { return m_initialized ? m_display : EGL_NO_DISPLAY; }

private:
    const Wayland& m_wayland;
    const Egl& m_egl;
    void* m_connection = nullptr;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    bool m_initialized = false;
};

} // namespace

std::optional<OglInfo> probeWaylandWithoutSurface(const std::string& waylandDisplay,
                                                  const ContextRequest& defaultContext,
                                                  const ContextRequest& coreRetry)
{
    if (waylandDisplay.empty())
        return std::nullopt;
    const Wayland& wayland = Wayland::get();
    const Egl& egl = Egl::get();
    if (!wayland.usable() || !egl.usable())
        return std::nullopt;
    // Declared first, so that it pins the driver before the connection goes and unloads it.
    const DriverResidence driver;
    const OwnDisplay own(wayland, egl, waylandDisplay);
    const EGLDisplay display = own.display();
    // Returning here still closes everything through own's destructor.
    if (display == EGL_NO_DISPLAY ||
        !hasExtension(egl.queryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return std::nullopt;

    std::optional<OglInfo> info = askContext(egl, display, defaultContext);
    if (!info)
        return std::nullopt;
    // The retry reuses the open display; the result is complete before own is destroyed.
    return withCoreRetry(std::move(*info), [&] { return askContext(egl, display, coreRetry); });
}

#endif

} // namespace Norvane::Ogl::detail

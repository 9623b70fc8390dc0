/*
 * Finds out what OpenGL a Wayland system offers by talking to EGL directly, with neither Qt nor a
 * surface. A probe opens its own compositor connection and EGL display, then creates a context for
 * the default request and, if that reports a major version below 3, another for the core request.
 * Each context is made current on the calling thread, queried and destroyed before the next one.
 * Library function tables are loaded once per process and shared by later probes, while the
 * connection lives for one call. A missing library, function or extension gives an empty optional.
 */
#include "SurfacelessEglProbe.h"

#include "DeviceDescription.h"
#include "GlVersionText.h"

#if __has_include(<EGL/egl.h>) && __has_include(<EGL/eglext.h>)
// Set only when both headers are found; otherwise the stub below keeps the same signature, so
// callers need no condition of their own.
#define OPENGLSWITCHER_HAVE_EGL 1
// Only the types and constants: every function is looked up at run time, so nothing links libEGL.
#define EGL_EGL_PROTOTYPES 0
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <set>
#include <string>
#include <vector>

namespace Norvane::Ogl::detail {

#ifndef OPENGLSWITCHER_HAVE_EGL

std::optional<OglInfo> probeWaylandWithoutSurface(const std::string&, const EglContextRequest&,
                                                  const EglContextRequest&)
{
    return std::nullopt; // built without EGL's headers: Qt's probe answers
}

#else

namespace {

// The OpenGL enumerations asked for (from the OpenGL headers, which are not needed otherwise).
constexpr unsigned glVendor = 0x1F00;
constexpr unsigned glRenderer = 0x1F01;
constexpr unsigned glVersion = 0x1F02;
constexpr unsigned glExtensions = 0x1F03;
constexpr unsigned glShadingLanguageVersion = 0x8B8C;
constexpr unsigned glMajorVersion = 0x821B;
constexpr unsigned glMinorVersion = 0x821C;
constexpr unsigned glNumExtensions = 0x821D;
constexpr unsigned glContextProfileMask = 0x9126;
constexpr int glContextCoreProfileBit = 0x1;
constexpr int glContextCompatibilityProfileBit = 0x2;

// A library that stays loaded for the life of the process: unloading a driver stack is not safe.
void* residentLibrary(const char* name)
{
    // RTLD_NOW resolves every symbol here, so a library with unmet dependencies gives null now
    // instead of failing at a later call. RTLD_LOCAL keeps its symbols out of the global lookup.
    return ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

// Gives null for a name the library lacks, which the usable() checks catch later. The cast is
// unchecked, so Function must match the C signature exactly.
template <typename Function> Function symbol(void* library, const char* name)
{
    return reinterpret_cast<Function>(::dlsym(library, name));
}

// Matches whole words in a space-separated list, because one extension name may be the prefix of
// another. Looking for "EGL_A" in "EGL_AB EGL_A" rejects the hit at 0, which 'B' follows, and
// accepts the one at 7. A null list holds nothing; the name must not be empty, or the search would
// not advance.
bool listHas(const char* list, const char* name)
{
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        // The comparison with the list's start comes first, so that at[-1] is not read before the
        // buffer.
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// The two libwayland-client calls a probe needs, with the connection handled as a plain void
// pointer so that no Wayland header is required.
struct Wayland
{
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    Connect connect = nullptr;
    Disconnect disconnect = nullptr;

    static const Wayland& get()
    {
        // The static is initialised once, even with several threads asking. A failed load is
        // remembered too: later probes see null pointers and do not try again.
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
    bool usable() const { return connect && disconnect; }
};

// EGL's entry points, looked up by name. getPlatformDisplay stays null unless the client
// extensions offer Wayland, so usable() also tells whether this EGL can open a Wayland display.
struct Egl
{
    PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
    PFNEGLBINDAPIPROC bindApi = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    PFNEGLRELEASETHREADPROC releaseThread = nullptr;

    static const Egl& get()
    {
        static const Egl egl = [] {
            Egl loaded;
            void* library = residentLibrary("libEGL.so.1");
            if (!library)
                return loaded;
            loaded.getProcAddress = symbol<PFNEGLGETPROCADDRESSPROC>(library, "eglGetProcAddress");
            loaded.queryString = symbol<PFNEGLQUERYSTRINGPROC>(library, "eglQueryString");
            loaded.initialize = symbol<PFNEGLINITIALIZEPROC>(library, "eglInitialize");
            loaded.terminate = symbol<PFNEGLTERMINATEPROC>(library, "eglTerminate");
            loaded.chooseConfig = symbol<PFNEGLCHOOSECONFIGPROC>(library, "eglChooseConfig");
            loaded.bindApi = symbol<PFNEGLBINDAPIPROC>(library, "eglBindAPI");
            loaded.createContext = symbol<PFNEGLCREATECONTEXTPROC>(library, "eglCreateContext");
            loaded.destroyContext = symbol<PFNEGLDESTROYCONTEXTPROC>(library, "eglDestroyContext");
            loaded.makeCurrent = symbol<PFNEGLMAKECURRENTPROC>(library, "eglMakeCurrent");
            loaded.releaseThread = symbol<PFNEGLRELEASETHREADPROC>(library, "eglReleaseThread");
            // Both are called just below; returning early leaves getPlatformDisplay null, and
            // usable() then answers false.
            if (!loaded.getProcAddress || !loaded.queryString)
                return loaded;
            // The platform display of EGL_EXT_platform_base; EGL 1.5's eglGetPlatformDisplay takes
            // the same arguments but EGLAttrib attributes, and none are passed here.
            const char* clientExtensions = loaded.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
            // The list may be null where EGL has no client extensions; listHas then finds nothing.
            const bool waylandPlatform = listHas(clientExtensions, "EGL_KHR_platform_wayland") ||
                                         listHas(clientExtensions, "EGL_EXT_platform_wayland");
            // The extension is checked first because eglGetProcAddress may return a non-null
            // pointer even for a function that is not supported.
            if (waylandPlatform && listHas(clientExtensions, "EGL_EXT_platform_base"))
                loaded.getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                    loaded.getProcAddress("eglGetPlatformDisplayEXT"));
            return loaded;
        }();
        return egl;
    }

    bool usable() const
    {
        return getProcAddress && queryString && getPlatformDisplay && initialize && terminate &&
               chooseConfig && bindApi && createContext && destroyContext && makeCurrent && releaseThread;
    }
};

// The OpenGL functions the answers come from, through eglGetProcAddress (EGL 1.5 and
// EGL_KHR_get_all_proc_addresses give core functions too).
struct GlFunctions
{
    using GetString = const unsigned char* (*)(unsigned);
    using GetStringi = const unsigned char* (*)(unsigned, unsigned);
    using GetIntegerv = void (*)(unsigned, int*);
    using GetError = unsigned (*)();
    GetString getString = nullptr;
    GetStringi getStringi = nullptr;
    GetIntegerv getIntegerv = nullptr;
    GetError getError = nullptr;

    // The pointers act on whichever context is current on the calling thread, so askContext builds
    // this only after makeCurrent has succeeded.
    explicit GlFunctions(const Egl& egl)
        : getString(reinterpret_cast<GetString>(egl.getProcAddress("glGetString"))),
          getStringi(reinterpret_cast<GetStringi>(egl.getProcAddress("glGetStringi"))),
          getIntegerv(reinterpret_cast<GetIntegerv>(egl.getProcAddress("glGetIntegerv"))),
          getError(reinterpret_cast<GetError>(egl.getProcAddress("glGetError")))
    {}
    // getStringi is not required, since OpenGL before 3.0 does not have it; extensionCount tests
    // for it separately.
    bool usable() const { return getString && getIntegerv && getError; }

    // Copies the text because the driver owns the memory; null, which glGetString returns on an
    // error, becomes an empty string.
    std::string text(unsigned name) const
    {
        const auto* value = reinterpret_cast<const char*>(getString(name));
        return value ? std::string(value) : std::string();
    }
    // glGetError hands out one recorded error per call, so it is repeated until it reports none,
    // at most 64 times.
    void clearErrors() const
    {
        // Bounded: a broken driver must not hold the probe in a loop.
        for (int i = 0; i < 64 && getError() != 0; ++i) {
        }
    }
};

// The count Qt's QOpenGLContext::extensions() gives: the distinct words of GL_EXTENSIONS (an
// empty word included, as QByteArray::split gives it) for OpenGL ES and OpenGL before 3.0, the
// distinct names of glGetStringi otherwise or where that text is missing.
int extensionCount(const GlFunctions& gl, bool openGles, int formatMajorVersion)
{
    std::set<std::string> names;
    // Desktop OpenGL from 3.0 on skips this query, as core profiles reject GL_EXTENSIONS in
    // glGetString; a null list leads to the indexed way below.
    const auto* list = openGles || formatMajorVersion < 3
                           ? reinterpret_cast<const char*>(gl.getString(glExtensions))
                           : nullptr;
    if (list) {
        const std::string all(list);
        // "GL_A GL_B " yields "GL_A", "GL_B" and the empty word after the last space, so 3. An
        // empty text counts as 1.
        std::size_t start = 0;
        for (std::size_t space; (space = all.find(' ', start)) != std::string::npos; start = space + 1)
            names.insert(all.substr(start, space - start));
        names.insert(all.substr(start));
    } else if (gl.getStringi) {
        gl.clearErrors();
        // Stays 0 if the driver rejects the query, and the loop then adds nothing.
        int count = 0;
        gl.getIntegerv(glNumExtensions, &count);
        // A driver's number is not trusted with the probe's time and memory: drivers name a few
        // hundred.
        constexpr int mostExtensions = 1 << 16;
        // A negative count runs no round, and one above 65536 is cut to 65536.
        for (int i = 0; i < std::min(count, mostExtensions); ++i) {
            const auto* name = reinterpret_cast<const char*>(gl.getStringi(glExtensions, unsigned(i)));
            names.insert(name ? std::string(name) : std::string());
        }
    }
    return int(names.size());
}

// The profile Qt reports for an EGL context: for desktop OpenGL none, unless the version (as
// GL_VERSION gives it) is 3.2 or later and GL_CONTEXT_PROFILE_MASK names one; for OpenGL ES the
// requested one.
std::string profileOf(const GlFunctions& gl, const EglContextRequest& request, int major, int minor)
{
    // OpenGL ES has no profiles to query, so the request is simply echoed.
    if (request.openGles)
        return request.coreProfile ? "core" : request.compatibilityProfile ? "compatibility" : "none";
    // Version 3.1 stops here with "none", while 3.2 and 4.0 go on to ask for the mask.
    if (major > 3 || (major == 3 && minor >= 2)) {
        // Starts at 0 so that a failed query matches neither bit and ends in "none".
        int mask = 0;
        gl.getIntegerv(glContextProfileMask, &mask);
        if (mask & glContextCoreProfileBit)
            return "core";
        if (mask & glContextCompatibilityProfileBit)
            return "compatibility";
    }
    return "none";
}

// The attributes Qt's EGL contexts are made with.
std::vector<EGLint> contextAttributes(const EglContextRequest& request, bool khrCreateContext)
{
    // A list of name and value pairs. This first name has the same value as
    // EGL_KHR_create_context's major version, so it serves with or without that extension; without
    // it, the minor version, flags and profile cannot be requested.
    std::vector<EGLint> attributes{EGL_CONTEXT_CLIENT_VERSION, request.majorVersion};
    if (khrCreateContext) {
        attributes.insert(attributes.end(), {EGL_CONTEXT_MINOR_VERSION_KHR, request.minorVersion});
        EGLint flags = 0;
        if (request.debugContext)
            flags |= EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR;
        // Forward compatibility drops deprecated functions, which desktop OpenGL defines only from
        // 3.0 on. A 3.2 request gets the flag unless it asks to keep those functions.
        if (!request.openGles && request.majorVersion >= 3 && !request.deprecatedFunctions)
            flags |= EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE_BIT_KHR;
        if (flags)
            attributes.insert(attributes.end(), {EGL_CONTEXT_FLAGS_KHR, flags});
        // A request naming neither profile is sent as compatibility; EGL ignores the profile mask
        // for versions below 3.2.
        if (!request.openGles)
            attributes.insert(attributes.end(),
                              {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                               request.coreProfile ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR
                                                   : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR});
    }
    // EGL reads pairs until this terminator, so it must stay last.
    attributes.push_back(EGL_NONE);
    return attributes;
}

// One context of the request on the display, made current without a surface, asked and
// destroyed. Nothing when a step fails.
std::optional<OglInfo> askContext(const Egl& egl, EGLDisplay display, const EglContextRequest& request)
{
    // The bound API is per-thread state that decides which kind of context createContext makes, so
    // it has to be set first.
    if (!egl.bindApi(request.openGles ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
        return std::nullopt;
    // A desktop request selects the OpenGL bit, ES 3.1 the ES3 bit and ES 2.0 the ES2 bit.
    const EGLint renderable = !request.openGles           ? EGL_OPENGL_BIT
                              : request.majorVersion >= 3 ? EGL_OPENGL_ES3_BIT
                                                          : EGL_OPENGL_ES2_BIT;
    // The request's colour, depth and sample sizes play no part in the choice, since nothing is
    // drawn.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count must be checked before
    // config is used.
    if (!egl.chooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
        return std::nullopt;
    const bool khrCreateContext = listHas(egl.queryString(display, EGL_EXTENSIONS), "EGL_KHR_create_context");
    const std::vector<EGLint> attributes = contextAttributes(request, khrCreateContext);
    EGLContext context = egl.createContext(display, config, EGL_NO_CONTEXT, attributes.data());
    if (context == EGL_NO_CONTEXT)
        return std::nullopt;
    std::optional<OglInfo> answer;
    // Binding without surfaces needs EGL_KHR_surfaceless_context, which probeWaylandWithoutSurface
    // checks before calling here.
    if (egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        const GlFunctions gl(egl);
        if (gl.usable()) {
            OglInfo info;
            info.versionString = gl.text(glVersion);
            info.renderer = gl.text(glRenderer);
            info.vendor = gl.text(glVendor);
            info.glslVersion = gl.text(glShadingLanguageVersion);
            // The version parsed from the text guides the profile and extension queries; the
            // version reported in the answer is settled separately below.
            int formatMajor = 0;
            int formatMinor = 0;
            parseGlVersion(info.versionString, formatMajor, formatMinor);
            info.profile = profileOf(gl, request, formatMajor, formatMinor);
            info.extensionCount = extensionCount(gl, request.openGles, formatMajor);
            // The device fields come from the one description the probe on Qt's contexts uses.
            describeEglDevice([&egl](const char* name) { return egl.getProcAddress(name); },
                              reinterpret_cast<EglQueryString>(egl.queryString), display, info);
            // Contexts older than 3.0 do not know these queries and leave the zeros in place,
            // which selects the parsed text instead.
            int major = 0;
            int minor = 0;
            gl.getIntegerv(glMajorVersion, &major);
            gl.getIntegerv(glMinorVersion, &minor);
            gl.clearErrors();
            if (major > 0) {
                info.majorVersion = major;
                info.minorVersion = minor;
            } else {
                parseGlVersion(info.versionString, info.majorVersion, info.minorVersion);
            }
            // Without a version text the context counts as unanswered, whatever the other fields
            // hold.
            if (!info.versionString.empty())
                answer = info;
        }
        // Unbound first, because EGL only defers the destruction of a context that is still
        // current.
        egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    egl.destroyContext(display, context);
    return answer;
}

// The connection and the EGL display of one probe, released in reverse order.
class OwnDisplay
{
public:
    // Each step runs only if the one before it worked. A failure throws nothing; it leaves
    // m_initialized false, and display() then reports no display.
    OwnDisplay(const Wayland& wayland, const Egl& egl, const std::string& name)
        : m_wayland(wayland), m_egl(egl)
    {
        m_connection = wayland.connect(name.c_str());
        if (!m_connection)
            return;
        m_display = egl.getPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, m_connection, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        m_initialized = m_display != EGL_NO_DISPLAY && egl.initialize(m_display, &major, &minor);
    }
    ~OwnDisplay()
    {
        // Order matters: EGL uses the Wayland connection until it is terminated, so disconnecting
        // comes last.
        if (m_initialized)
            m_egl.terminate(m_display);
        // Drops all EGL state of the calling thread, including its bound API and any current
        // context, so a probe belongs on a thread with no other EGL work.
        m_egl.releaseThread();
        if (m_connection)
            m_wayland.disconnect(m_connection);
    }
    // A copy would terminate the display and close the connection a second time.
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    EGLDisplay display() const { return m_initialized ? m_display : EGL_NO_DISPLAY; }

private:
    // Both refer to the process-wide tables, which outlive any probe.
    const Wayland& m_wayland;
    const Egl& m_egl;
    void* m_connection = nullptr;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    bool m_initialized = false;
};

} // namespace

std::optional<OglInfo> probeWaylandWithoutSurface(const std::string& waylandDisplay,
                                                  const EglContextRequest& defaultContext,
                                                  const EglContextRequest& coreRetry)
{
    // An unset WAYLAND_DISPLAY arrives here as an empty name.
    if (waylandDisplay.empty())
        return std::nullopt;
    const Wayland& wayland = Wayland::get();
    const Egl& egl = Egl::get();
    if (!wayland.usable() || !egl.usable())
        return std::nullopt;
    // Declared before any context is made, so it is destroyed after they are gone, on every return
    // path below.
    const OwnDisplay own(wayland, egl, waylandDisplay);
    const EGLDisplay display = own.display();
    // The display must be tested before the query: with EGL_NO_DISPLAY, queryString would list
    // client extensions instead of this display's.
    if (display == EGL_NO_DISPLAY ||
        !listHas(egl.queryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return std::nullopt;

    std::optional<OglInfo> info = askContext(egl, display, defaultContext);
    if (!info)
        return std::nullopt;
    info->attempt = "default";
    if (info->majorVersion < 3) {
        if (std::optional<OglInfo> core = askContext(egl, display, coreRetry)) {
            core->attempt = "3.2 core retry";
            // Only a higher major version replaces the first answer: 2.1 gives way to a core 3.2
            // or 4.6, but stays if the retry also reports 2. A failed retry leaves it as well.
            if (core->majorVersion > info->majorVersion)
                info = core;
        }
    }
    return info;
}

#endif

} // namespace Norvane::Ogl::detail

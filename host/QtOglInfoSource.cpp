#include <host/QtOglInfoSource.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QtPlatformHeaders/QGLXNativeContext>
#endif

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include <stdexcept>

#ifndef GL_MAJOR_VERSION
#define GL_MAJOR_VERSION 0x821B
#endif
#ifndef GL_MINOR_VERSION
#define GL_MINOR_VERSION 0x821C
#endif
#ifndef GL_SHADING_LANGUAGE_VERSION
#define GL_SHADING_LANGUAGE_VERSION 0x8B8C
#endif

namespace Norvane::Ogl {
namespace {

std::string platformName()
{
    return QGuiApplication::platformName().toStdString();
}

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("OpenGL probe: " + what + " on Qt platform '" + platformName() + "'");
}

std::string glString(QOpenGLFunctions* gl, GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(gl->glGetString(name));
    return text ? std::string(text) : std::string();
}

// "4.6 (Core Profile) Mesa 23.1", "OpenGL ES 3.2 NVIDIA 535": the first "major.minor" in the text.
void parseVersion(const std::string& versionString, int& major, int& minor)
{
    static const QRegularExpression versionPattern(QStringLiteral("(\\d+)\\.(\\d+)"));
    const auto match = versionPattern.match(QString::fromStdString(versionString));
    if (match.hasMatch()) {
        major = match.captured(1).toInt();
        minor = match.captured(2).toInt();
    }
}

std::string profileName(QSurfaceFormat::OpenGLContextProfile profile)
{
    switch (profile) {
    case QSurfaceFormat::CoreProfile:
        return "core";
    case QSurfaceFormat::CompatibilityProfile:
        return "compatibility";
    case QSurfaceFormat::NoProfile:
        break;
    }
    return "none";
}

// Under GLX, Mesa says whether it renders with acceleration (GLX_MESA_query_renderer); other
// drivers do not say (under EGL, describeEglDevice tells it from the device). The functions are looked up
// through the context, so nothing here links libGL.
std::optional<bool> softwareByDriver(QOpenGLContext& context)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#if QT_CONFIG(xcb_glx_plugin)
    if (!context.nativeInterface<QNativeInterface::QGLXContext>())
        return std::nullopt;
#else
    return std::nullopt;
#endif
#else
    if (!context.nativeHandle().canConvert<QGLXNativeContext>())
        return std::nullopt;
#endif
    using CurrentDisplay = void* (*)();
    using QueryExtensions = const char* (*)(void*, int);
    using QueryRendererInteger = int (*)(int, unsigned int*);
    const auto queryExtensions =
        reinterpret_cast<QueryExtensions>(context.getProcAddress("glXQueryExtensionsString"));
    const auto queryRenderer =
        reinterpret_cast<QueryRendererInteger>(context.getProcAddress("glXQueryCurrentRendererIntegerMESA"));
    const auto currentDisplay =
        reinterpret_cast<CurrentDisplay>(context.getProcAddress("glXGetCurrentDisplay"));
    void* display = currentDisplay ? currentDisplay() : nullptr;
    if (!display || !queryExtensions || !queryRenderer)
        return std::nullopt;
    const char* extensions = queryExtensions(display, 0);
    if (!extensions || !std::strstr(extensions, "GLX_MESA_query_renderer"))
        return std::nullopt;
    constexpr int rendererAccelerated = 0x8186; // GLX_RENDERER_ACCELERATED_MESA
    unsigned int accelerated = 0;
    if (!queryRenderer(rendererAccelerated, &accelerated))
        return std::nullopt;
    return accelerated == 0;
}

bool hasExtension(const char* extensions, const char* name)
{
    if (!extensions)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

std::string versionText(unsigned major, unsigned minor)
{
    return std::to_string(major) + '.' + std::to_string(minor);
}

// GLX: whether the context renders directly, and Mesa's description of the device
// (GLX_MESA_query_renderer). Asked of the current context, so nothing is created for it.
bool describeGlxDevice(QOpenGLContext& context, OglInfo& info)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#if QT_CONFIG(xcb_glx_plugin)
    if (!context.nativeInterface<QNativeInterface::QGLXContext>())
        return false;
#else
    return false;
#endif
#else
    if (!context.nativeHandle().canConvert<QGLXNativeContext>())
        return false;
#endif
    using CurrentHandle = void* (*)();
    using IsDirect = int (*)(void*, void*);
    using QueryExtensions = const char* (*)(void*, int);
    using QueryRendererInteger = int (*)(int, unsigned int*);
    const auto currentDisplay =
        reinterpret_cast<CurrentHandle>(context.getProcAddress("glXGetCurrentDisplay"));
    const auto currentContext =
        reinterpret_cast<CurrentHandle>(context.getProcAddress("glXGetCurrentContext"));
    const auto isDirect = reinterpret_cast<IsDirect>(context.getProcAddress("glXIsDirect"));
    void* display = currentDisplay ? currentDisplay() : nullptr;
    void* glxContext = currentContext ? currentContext() : nullptr;
    if (!display || !glxContext)
        return true;
    if (isDirect)
        info.directRendering = isDirect(display, glxContext) != 0;

    const auto queryExtensions =
        reinterpret_cast<QueryExtensions>(context.getProcAddress("glXQueryExtensionsString"));
    const auto queryRenderer =
        reinterpret_cast<QueryRendererInteger>(context.getProcAddress("glXQueryCurrentRendererIntegerMESA"));
    if (!queryExtensions || !queryRenderer ||
        !hasExtension(queryExtensions(display, 0), "GLX_MESA_query_renderer"))
        return true;
    info.deviceQuery = "GLX_MESA_query_renderer";
    // The names of GL/glxext.h; versions are answered as three and two integers.
    constexpr int rendererVendorId = 0x8183;
    constexpr int rendererDeviceId = 0x8184;
    constexpr int rendererVersion = 0x8185;
    constexpr int rendererVideoMemory = 0x8187;
    constexpr int rendererCoreProfileVersion = 0x818A;
    constexpr int rendererCompatibilityProfileVersion = 0x818B;
    // Mesa answers ~0 for an id that a device does not have (llvmpipe).
    constexpr unsigned noId = 0xffffffffu;
    unsigned int values[3] = {};
    const auto query = [&](int attribute) {
        values[0] = values[1] = values[2] = 0;
        return queryRenderer(attribute, values) != 0;
    };
    if (query(rendererVendorId) && values[0] != noId && values[0] != 0)
        info.pciVendorId = values[0];
    if (query(rendererDeviceId) && values[0] != noId && values[0] != 0)
        info.pciDeviceId = values[0];
    if (query(rendererVideoMemory))
        info.videoMemoryMiB = values[0];
    if (query(rendererVersion))
        info.driverVersion = versionText(values[0], values[1]) + '.' + std::to_string(values[2]);
    if (query(rendererCoreProfileVersion))
        info.coreProfileVersion = versionText(values[0], values[1]);
    if (query(rendererCompatibilityProfileVersion))
        info.compatibilityProfileVersion = versionText(values[0], values[1]);
    return true;
}

// EGL renders directly. Its device (EGL_EXT_device_query) names the DRM device file, or says that
// it is Mesa's software device. libEGL is asked only when the process has loaded it already, and
// only about the context current on this thread.
void describeEglDevice(OglInfo& info)
{
    void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!egl)
        return;
    using CurrentHandle = void* (*)();
    using QueryString = const char* (*)(void*, int);
    using GetProcAddress = void* (*)(const char*);
    using QueryDisplayAttrib = unsigned (*)(void*, int, std::intptr_t*);
    using QueryDeviceString = const char* (*)(void*, int);
    const auto currentContext = reinterpret_cast<CurrentHandle>(dlsym(egl, "eglGetCurrentContext"));
    const auto currentDisplay = reinterpret_cast<CurrentHandle>(dlsym(egl, "eglGetCurrentDisplay"));
    const auto queryString = reinterpret_cast<QueryString>(dlsym(egl, "eglQueryString"));
    const auto getProcAddress = reinterpret_cast<GetProcAddress>(dlsym(egl, "eglGetProcAddress"));
    void* display = nullptr;
    if (currentContext && currentDisplay && currentContext())
        display = currentDisplay();
    if (display && queryString && getProcAddress) {
        info.directRendering = true;
        constexpr int extensionsName = 0x3055;  // EGL_EXTENSIONS
        constexpr int deviceAttribute = 0x322C; // EGL_DEVICE_EXT
        constexpr int drmDeviceFile = 0x3233;   // EGL_DRM_DEVICE_FILE_EXT
        const auto queryDisplay =
            reinterpret_cast<QueryDisplayAttrib>(getProcAddress("eglQueryDisplayAttribEXT"));
        const auto queryDevice =
            reinterpret_cast<QueryDeviceString>(getProcAddress("eglQueryDeviceStringEXT"));
        std::intptr_t device = 0;
        if ((hasExtension(queryString(nullptr, extensionsName), "EGL_EXT_device_query") ||
             hasExtension(queryString(nullptr, extensionsName), "EGL_EXT_device_base")) &&
            queryDisplay && queryDevice && queryDisplay(display, deviceAttribute, &device) && device) {
            info.deviceQuery = "EGL_EXT_device_query";
            void* handle = reinterpret_cast<void*>(device);
            const char* deviceExtensions = queryDevice(handle, extensionsName);
            if (hasExtension(deviceExtensions, "EGL_MESA_device_software")) {
                info.softwareByDriver = true;
            } else if (hasExtension(deviceExtensions, "EGL_EXT_device_drm")) {
                if (const char* file = queryDevice(handle, drmDeviceFile))
                    info.drmDeviceFile = std::string(file, strnlen(file, 256));
                info.softwareByDriver = false;
            }
        }
    }
    dlclose(egl);
}

void describeDevice(QOpenGLContext& context, OglInfo& info)
{
    if (!describeGlxDevice(context, info))
        describeEglDevice(info);
}

// A surface must be made on the GUI thread; a context may be made and used on another one where
// the platform supports threaded OpenGL.
std::unique_ptr<QOffscreenSurface> makeSurface(const QSurfaceFormat& format)
{
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    if (!surface->isValid())
        fail("cannot create an offscreen surface");
    return surface;
}

QSurfaceFormat coreFormat()
{
    // Some drivers offer OpenGL 3 and later only in a core profile context.
    QSurfaceFormat core = QSurfaceFormat::defaultFormat();
    core.setVersion(3, 2);
    core.setProfile(QSurfaceFormat::CoreProfile);
    return core;
}

OglInfo probeOn(QOffscreenSurface& surface, const QSurfaceFormat& format)
{
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create())
        fail("cannot create an OpenGL context");
    if (!context.makeCurrent(&surface))
        fail("cannot make the OpenGL context current");

    QOpenGLFunctions* gl = context.functions();
    OglInfo info;
    info.versionString = glString(gl, GL_VERSION);
    info.renderer = glString(gl, GL_RENDERER);
    info.vendor = glString(gl, GL_VENDOR);
    info.glslVersion = glString(gl, GL_SHADING_LANGUAGE_VERSION);
    info.profile = profileName(context.format().profile());
    info.extensionCount = context.extensions().size();
    info.softwareByDriver = softwareByDriver(context);
    describeDevice(context, info);

    // GL_MAJOR_VERSION exists from OpenGL 3.0 (ES 3.0) on; older drivers answer with an error and
    // leave the value alone, and then the version string tells.
    GLint major = 0;
    GLint minor = 0;
    gl->glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl->glGetIntegerv(GL_MINOR_VERSION, &minor);
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    if (major > 0) {
        info.majorVersion = major;
        info.minorVersion = minor;
    } else {
        parseVersion(info.versionString, info.majorVersion, info.minorVersion);
    }
    context.doneCurrent();

    if (info.versionString.empty())
        fail("the driver reported no GL_VERSION");
    return info;
}

// The default context, and the 3.2 core retry when it reports less than 3.0. Surfaces come from
// the caller: made on the GUI thread, the probe itself may run elsewhere.
OglInfo probeOnSurfaces(QOffscreenSurface& defaultSurface,
                        const std::function<QOffscreenSurface*()>& coreSurface)
{
    OglInfo info = probeOn(defaultSurface, QSurfaceFormat::defaultFormat());
    info.attempt = "default";
    if (info.majorVersion < 3) {
        try {
            if (QOffscreenSurface* surface = coreSurface()) {
                OglInfo coreInfo = probeOn(*surface, coreFormat());
                coreInfo.attempt = "3.2 core retry";
                if (coreInfo.majorVersion > info.majorVersion)
                    info = coreInfo;
            }
        } catch (const std::runtime_error&) {
            // No core profile: the default context's answer stands.
        }
    }
    return info;
}

// The sources whose probe runs ahead, so that the application's end can wait for them while its
// platform is still there.
std::mutex registryMutex;
std::set<QtOglInfoSource*>& runningSources()
{
    static std::set<QtOglInfoSource*> sources;
    return sources;
}

void finishRunningProbes()
{
    std::set<QtOglInfoSource*> sources;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        sources = runningSources();
    }
    for (QtOglInfoSource* source : sources)
        source->FinishStartedProbe();
}

} // namespace

// The probe started ahead: the surfaces it uses (made and destroyed on the GUI thread), the
// thread it runs on and its answer.
struct QtOglInfoSource::StartedProbe
{
    std::unique_ptr<QOffscreenSurface> defaultSurface;
    std::unique_ptr<QOffscreenSurface> coreSurface;
    std::shared_future<OglInfo> answer;
    std::thread worker;
};

QtOglInfoSource::QtOglInfoSource() = default;

QtOglInfoSource::~QtOglInfoSource()
{
    FinishStartedProbe();
}

void QtOglInfoSource::StartProbe()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_cached || m_started || !qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return;
    if (!QOpenGLContext::supportsThreadedOpenGL()) {
        // Nothing to gain from another thread: the probe runs now, and a failure is reported by
        // the query that asks, as without the early start.
        lock.unlock();
        try {
            Probe();
        } catch (...) {
        }
        return;
    }
    auto started = std::make_unique<StartedProbe>();
    try {
        started->defaultSurface = makeSurface(QSurfaceFormat::defaultFormat());
        started->coreSurface = makeSurface(coreFormat());
    } catch (const std::runtime_error&) {
        return; // the query will probe on the GUI thread and say what failed
    }
    std::promise<OglInfo> promise;
    started->answer = promise.get_future().share();
    QOffscreenSurface* defaultSurface = started->defaultSurface.get();
    QOffscreenSurface* coreSurface = started->coreSurface.get();
    started->worker = std::thread([promise = std::move(promise), defaultSurface, coreSurface]() mutable {
        try {
            promise.set_value(probeOnSurfaces(*defaultSurface, [coreSurface] { return coreSurface; }));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    m_started = std::move(started);
    std::lock_guard<std::mutex> registryLock(registryMutex);
    runningSources().insert(this);
    static const bool finishedAtExit = [] {
        qAddPostRoutine(finishRunningProbes);
        return true;
    }();
    Q_UNUSED(finishedAtExit)
}

void QtOglInfoSource::FinishStartedProbe()
{
    std::unique_ptr<StartedProbe> started;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        started = std::move(m_started);
    }
    {
        std::lock_guard<std::mutex> registryLock(registryMutex);
        runningSources().erase(this);
    }
    if (!started)
        return;
    if (started->worker.joinable())
        started->worker.join();
    if (started->answer.valid() && !m_cached) {
        try {
            const OglInfo info = started->answer.get();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cached = info;
        } catch (...) {
            // A failed early probe is asked again, and reported, by the next query.
        }
    }
}

OglInfo QtOglInfoSource::Probe()
{
    std::shared_future<OglInfo> startedAnswer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cached)
            return *m_cached;
        if (m_started)
            startedAnswer = m_started->answer;
    }
    if (startedAnswer.valid()) {
        // The answer of the probe started ahead: waited for here, its exception thrown here.
        startedAnswer.wait();
        FinishStartedProbe();
        return startedAnswer.get();
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cached)
        return *m_cached;

    if (!qGuiApp)
        throw std::runtime_error(
            "OpenGL probe: no QGuiApplication exists, so no OpenGL context can be created");
    if (QThread::currentThread() != qGuiApp->thread())
        fail("the probe must run on the GUI thread");

    const std::unique_ptr<QOffscreenSurface> defaultSurface = makeSurface(QSurfaceFormat::defaultFormat());
    std::unique_ptr<QOffscreenSurface> coreSurface;
    OglInfo info = probeOnSurfaces(*defaultSurface, [&coreSurface]() -> QOffscreenSurface* {
        coreSurface = makeSurface(coreFormat());
        return coreSurface.get();
    });
    m_cached = info;
    return info;
}

} // namespace Norvane::Ogl

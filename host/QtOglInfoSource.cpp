// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/QtOglInfoSource.h>

#include "DeviceDescription.h"
#include "GlVersionText.h"
#include "OwnConnectionGlxProbe.h"
#include "SurfacelessEglProbe.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSet>
#include <QThread>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QtPlatformHeaders/QGLXNativeContext>
#else
#include <QtGui/qguiapplication_platform.h>
#endif

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <utility>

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

// The device behind the current context, asked through the window-system library the context
// belongs to. Its functions are looked up through the context (GLX) or in the libEGL the process
// has loaded already, so nothing here links libGL or libEGL.
void describeDevice(QOpenGLContext& context, OglInfo& info)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#if QT_CONFIG(xcb_glx_plugin)
    const bool glx = context.nativeInterface<QNativeInterface::QGLXContext>() != nullptr;
#else
    const bool glx = false;
#endif
#else
    const bool glx = context.nativeHandle().canConvert<QGLXNativeContext>();
#endif
    if (glx) {
        using CurrentHandle = void* (*)();
        const auto currentDisplay =
            reinterpret_cast<CurrentHandle>(context.getProcAddress("glXGetCurrentDisplay"));
        const auto currentContext =
            reinterpret_cast<CurrentHandle>(context.getProcAddress("glXGetCurrentContext"));
        if (!currentDisplay || !currentContext)
            return;
        detail::describeGlxDevice([&context](const char* name) { return context.getProcAddress(name); },
                                  currentDisplay(), currentContext(), info);
        return;
    }
    void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!egl)
        return;
    using CurrentHandle = void* (*)();
    using GetProcAddress = detail::AnyFunction (*)(const char*);
    const auto currentContext = reinterpret_cast<CurrentHandle>(dlsym(egl, "eglGetCurrentContext"));
    const auto currentDisplay = reinterpret_cast<CurrentHandle>(dlsym(egl, "eglGetCurrentDisplay"));
    const auto queryString = reinterpret_cast<detail::EglQueryString>(dlsym(egl, "eglQueryString"));
    const auto getProcAddress = reinterpret_cast<GetProcAddress>(dlsym(egl, "eglGetProcAddress"));
    if (currentContext && currentDisplay && getProcAddress && currentContext())
        detail::describeEglDevice(getProcAddress, queryString, currentDisplay(), info);
    dlclose(egl);
}

// A surface and a context are made on the thread that asks. A window-based surface (every
// platform but xcb here) must be made on the GUI thread; a context may be made and used on
// another one where the platform supports threaded OpenGL.
std::unique_ptr<QOffscreenSurface> makeSurface(const QSurfaceFormat& format)
{
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    if (!surface->isValid())
        fail("cannot create an offscreen surface");
    return surface;
}

std::unique_ptr<QOpenGLContext> makeContext(const QSurfaceFormat& format)
{
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create())
        fail("cannot create an OpenGL context");
    return context;
}

QSurfaceFormat coreFormatFrom(const QSurfaceFormat& defaultFormat)
{
    // Some drivers offer OpenGL 3 and later only in a core profile context.
    QSurfaceFormat core = defaultFormat;
    core.setVersion(3, 2);
    core.setProfile(QSurfaceFormat::CoreProfile);
    return core;
}

OglInfo probeOn(QOpenGLContext& context, QOffscreenSurface& surface)
{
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
    describeDevice(context, info);

    // GL_MAJOR_VERSION exists from OpenGL 3.0 (ES 3.0) on; older drivers answer with an error and
    // leave the value alone, and then the version string tells.
    GLint major = 0;
    GLint minor = 0;
    gl->glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl->glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Bounded: a broken driver must not hold the probe in a loop.
    for (int i = 0; i < 64 && gl->glGetError() != GL_NO_ERROR; ++i) {
    }
    if (major > 0) {
        info.majorVersion = major;
        info.minorVersion = minor;
    } else {
        detail::parseGlVersion(info.versionString, info.majorVersion, info.minorVersion);
    }
    context.doneCurrent();

    if (info.versionString.empty())
        fail("the driver reported no GL_VERSION");
    return info;
}

// One attempt with surface and context made, used and destroyed on this thread.
OglInfo attemptHere(const QSurfaceFormat& format)
{
    const auto surface = makeSurface(format);
    const auto context = makeContext(format);
    return probeOn(*context, *surface);
}

// The default context's answer, and the 3.2 core retry when it reports less than 3.0. The retry's
// surface is made only then.
OglInfo withCoreRetry(OglInfo info, const std::function<OglInfo()>& coreAttempt)
{
    info.attempt = "default";
    if (info.majorVersion < 3) {
        try {
            OglInfo coreInfo = coreAttempt();
            coreInfo.attempt = "3.2 core retry";
            if (coreInfo.majorVersion > info.majorVersion)
                info = coreInfo;
        } catch (const std::runtime_error&) {
            // No core profile: the default context's answer stands.
        }
    }
    return info;
}

OglInfo probeHere(const QSurfaceFormat& defaultFormat)
{
    return withCoreRetry(attemptHere(defaultFormat),
                         [&defaultFormat] { return attemptHere(coreFormatFrom(defaultFormat)); });
}

// What the worker of a started probe hands back. Without an answer (the way was not open, or a
// step failed) the query asks on the GUI thread, as without the early start, so that a threading
// quirk of a driver never changes a verdict.
struct WorkerAnswer
{
    std::optional<OglInfo> info;
    QtOglInfoSource::Route route = QtOglInfoSource::Route::NoAnswer;
    bool coreRetryOnGuiThread = false; // the retry's surface must come from the GUI thread
};

// Elsewhere: the default context on a worker, on a surface made on the GUI thread.
WorkerAnswer probeOnGuiSurfaceHere(QOffscreenSurface& surface, const QSurfaceFormat& defaultFormat)
{
    try {
        OglInfo info = probeOn(*makeContext(defaultFormat), surface);
        info.attempt = "default";
        const bool retry = info.majorVersion < 3;
        return {std::move(info), QtOglInfoSource::Route::GuiSurfaceWorkerContext, retry};
    } catch (...) {
        return {};
    }
}

detail::ContextRequest contextRequestFor(const QSurfaceFormat& format)
{
    detail::ContextRequest request;
    const QSurfaceFormat::RenderableType type = format.renderableType();
    request.openGles =
        type == QSurfaceFormat::OpenGLES || (type == QSurfaceFormat::DefaultRenderableType &&
                                             QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGLES);
    request.majorVersion = format.majorVersion();
    request.minorVersion = format.minorVersion();
    request.coreProfile = format.profile() == QSurfaceFormat::CoreProfile;
    request.compatibilityProfile = format.profile() == QSurfaceFormat::CompatibilityProfile;
    request.debugContext = format.testOption(QSurfaceFormat::DebugContext);
    request.deprecatedFunctions = format.testOption(QSurfaceFormat::DeprecatedFunctions);
    request.resetNotification = format.testOption(QSurfaceFormat::ResetNotification);
    request.redSize = format.redBufferSize();
    request.greenSize = format.greenBufferSize();
    request.blueSize = format.blueBufferSize();
    request.alphaSize = format.alphaBufferSize();
    request.depthSize = format.depthBufferSize();
    request.stencilSize = format.stencilBufferSize();
    request.samples = format.samples();
    request.singleBuffer = format.swapBehavior() == QSurfaceFormat::SingleBuffer;
    request.stereo = format.stereo();
    return request;
}

// Qt's xcb platform with its GLX integration (its default), which the probe on a connection of its
// own answers as. Where Qt would put LIBGL_ALWAYS_SOFTWARE into the environment while it chooses
// a configuration (QT_XCB_FORCE_SOFTWARE_OPENGL), the driver differs until Qt has done so.
bool xcbWithGlx(const QString& platform)
{
    if (platform != QLatin1String("xcb"))
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && !QT_CONFIG(xcb_glx_plugin)
    return false;
#else
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    if (!integration.isEmpty() && integration != "xcb_glx")
        return false;
    return qEnvironmentVariableIsEmpty("QT_XCB_FORCE_SOFTWARE_OPENGL") ||
           qEnvironmentVariableIsSet("LIBGL_ALWAYS_SOFTWARE");
#endif
}

// The name of the X server Qt's connection reaches. Qt 6 hands out its display; Qt 5 does not
// without its private headers, and there Qt connects to DISPLAY unless the application was given
// -display.
std::string x11DisplayName()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && QT_CONFIG(xcb)
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    void* display = x11 ? x11->display() : nullptr;
    if (void* xlib = display ? dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD) : nullptr) {
        using DisplayString = const char* (*)(void*);
        const auto displayString = reinterpret_cast<DisplayString>(dlsym(xlib, "XDisplayString"));
        const char* name = displayString ? displayString(display) : nullptr;
        std::string copy = name ? std::string(name, strnlen(name, 4096)) : std::string();
        dlclose(xlib);
        if (!copy.empty())
            return copy;
    }
#endif
    return qEnvironmentVariable("DISPLAY").toStdString();
}

// Qt's Wayland client with EGL buffers (its default); another client buffer integration would
// not answer as EGL does.
bool waylandWithEgl(const QString& platform)
{
    if (platform != QLatin1String("wayland") && platform != QLatin1String("wayland-egl"))
        return false;
    const QByteArray integration = qgetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION");
    return integration.isEmpty() || integration == "wayland-egl";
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

bool onGuiThread()
{
    return qGuiApp && QThread::currentThread() == qGuiApp->thread();
}

} // namespace

// The probe started ahead: the surface it uses where one must come from the GUI thread (made
// and destroyed there), the thread it runs on and its answer.
struct QtOglInfoSource::StartedProbe
{
    std::unique_ptr<QOffscreenSurface> guiSurface;
    std::shared_future<WorkerAnswer> answer;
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
    if (m_cached || m_started || !onGuiThread())
        return;
    const QSurfaceFormat defaultFormat = QSurfaceFormat::defaultFormat();
    const QString platform = QGuiApplication::platformName();
    auto started = std::make_unique<StartedProbe>();
    std::packaged_task<WorkerAnswer()> task;
    if (waylandWithEgl(platform)) {
        task = std::packaged_task<WorkerAnswer()>(
            [display = qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(),
             defaultContext = contextRequestFor(defaultFormat),
             coreRetry = contextRequestFor(coreFormatFrom(defaultFormat))]() -> WorkerAnswer {
                return {detail::probeWaylandWithoutSurface(display, defaultContext, coreRetry),
                        Route::WorkerSurfacelessEgl};
            });
    } else if (xcbWithGlx(platform)) {
        task = std::packaged_task<WorkerAnswer()>(
            [display = x11DisplayName(), defaultContext = contextRequestFor(defaultFormat),
             coreRetry = contextRequestFor(coreFormatFrom(defaultFormat))]() -> WorkerAnswer {
                return {detail::probeX11OnOwnConnection(display, defaultContext, coreRetry),
                        Route::WorkerOwnX11Connection};
            });
    } else if (platform == QLatin1String("xcb")) {
        // Qt's EGL on xcb: its offscreen surfaces and contexts would set its GL integration up on
        // the worker while the GUI thread's windows may do the same, so the query probes.
        return;
    } else if (QOpenGLContext::supportsThreadedOpenGL()) {
        try {
            started->guiSurface = makeSurface(defaultFormat);
        } catch (const std::runtime_error&) {
            return; // the query will probe on the GUI thread and say what failed
        }
        QOffscreenSurface* surface = started->guiSurface.get();
        task = std::packaged_task<WorkerAnswer()>(
            [surface, defaultFormat] { return probeOnGuiSurfaceHere(*surface, defaultFormat); });
    } else {
        // Nothing to gain from another thread: the probe runs now, and a failure is reported by
        // the query that asks, as without the early start.
        lock.unlock();
        try {
            Probe();
        } catch (...) {
        }
        return;
    }
    started->answer = task.get_future().share();
    try {
        started->worker = std::thread(std::move(task));
    } catch (const std::system_error&) {
        return; // no thread to be had: the query probes on the GUI thread
    }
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
    started->guiSurface.reset();
    WorkerAnswer answer;
    try {
        answer = started->answer.get();
    } catch (...) {
        return; // the task itself could not run (no memory): the next query asks again
    }
    // An answer that still needs the GUI thread's retry is finished by the query.
    if (answer.info && !answer.coreRetryOnGuiThread) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_cached) {
            m_cached = std::move(answer.info);
            m_route = answer.route;
        }
    } else if (answer.info) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pendingRetry = std::move(answer.info);
    }
}

OglInfo QtOglInfoSource::Probe()
{
    std::shared_future<WorkerAnswer> startedAnswer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cached)
            return *m_cached;
        if (m_started)
            startedAnswer = m_started->answer;
    }
    if (startedAnswer.valid()) {
        // The probe started ahead: waited for here.
        startedAnswer.wait();
        if (onGuiThread()) {
            FinishStartedProbe();
        } else {
            try {
                const WorkerAnswer& answer = startedAnswer.get();
                if (answer.info && !answer.coreRetryOnGuiThread)
                    return *answer.info; // joined and kept later, on the GUI thread
            } catch (...) {
            }
        }
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cached)
        return *m_cached;

    if (!qGuiApp)
        throw std::runtime_error(
            "OpenGL probe: no QGuiApplication exists, so no OpenGL context can be created");
    if (QThread::currentThread() != qGuiApp->thread())
        fail("the probe must run on the GUI thread");

    const QSurfaceFormat defaultFormat = QSurfaceFormat::defaultFormat();
    if (std::optional<OglInfo> early = std::exchange(m_pendingRetry, std::nullopt)) {
        const QSurfaceFormat coreFormat = coreFormatFrom(defaultFormat);
        m_cached = withCoreRetry(std::move(*early), [&coreFormat] { return attemptHere(coreFormat); });
        m_route = Route::GuiSurfaceWorkerContext;
    } else {
        m_cached = probeHere(defaultFormat);
        m_route = Route::GuiThread;
    }
    return *m_cached;
}

QtOglInfoSource::Route QtOglInfoSource::route() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_route;
}

} // namespace Norvane::Ogl

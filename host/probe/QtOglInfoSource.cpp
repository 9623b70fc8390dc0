// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/QtOglInfoSource.h>

#include "CoreProfileRetry_p.h"
#include "CurrentContextAnswer_p.h"
#include "DeviceDescription_p.h"
#include "ExitWaiter_p.h"
#include "OwnConnectionGlxProbe_p.h"
#include "RuntimeLibrary_p.h"
#include "SurfacelessEglProbe_p.h"
#include "TestableBound_p.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSet>
#include <QThread>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QtPlatformHeaders/QGLXNativeContext>
#else
#include <QtGui/qguiapplication_platform.h>
#endif

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <stdexcept>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Qt 5's platform native interface, as far as the probe calls it. Its header is one of Qt's
// private (QPA) ones, which a build against the public Qt 5 packages does not have;
// nativeResourceForIntegration has been the first virtual function the class adds to QObject's
// since Qt 5.0, so a call through this declaration reaches the platform plugin's own.
class QPlatformNativeInterface : public QObject
{
public:
    virtual void* nativeResourceForIntegration(const QByteArray& resource);
};
#endif

namespace Norvane::Ogl {
namespace {

// How long a query waits for a probe started ahead, and how long the probe's own connection
// waits for the X server's first answer (counted from the start). Past it the query fails with
// "the OpenGL probe did not answer". A probe answers in tens of milliseconds, and in a few
// seconds under valgrind or the sanitizers; a server that has not answered in this time is hung.
std::chrono::milliseconds probeAnswerBound()
{
    return Norvane::detail::testableBound("probe", std::chrono::seconds(10));
}

std::string platformName()
{
    return QGuiApplication::platformName().toStdString();
}

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("OpenGL probe: " + what + " on Qt platform '" + platformName() + "'");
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
OglDeviceFacts describeDevice(QOpenGLContext& context)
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
            return {};
        return detail::describeGlxDevice(
            [&context](const char* name) { return context.getProcAddress(name); }, currentDisplay(),
            currentContext());
    }
    const Norvane::detail::LoadedLibrary egl("libEGL.so.1");
    if (!egl.handle())
        return {};
    using Norvane::detail::symbol;
    using CurrentHandle = void* (*)();
    using GetProcAddress = detail::AnyFunction (*)(const char*);
    const auto currentContext = symbol<CurrentHandle>(egl.handle(), "eglGetCurrentContext");
    const auto currentDisplay = symbol<CurrentHandle>(egl.handle(), "eglGetCurrentDisplay");
    const auto queryString = symbol<detail::EglQueryString>(egl.handle(), "eglQueryString");
    const auto getProcAddress = symbol<GetProcAddress>(egl.handle(), "eglGetProcAddress");
    OglDeviceFacts facts;
    if (currentContext && currentDisplay && getProcAddress && currentContext())
        facts = detail::describeEglDevice(getProcAddress, queryString, currentDisplay());
    return facts;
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

    // The one reader every route uses; the profile and the extension count are Qt's own, which the
    // routes without Qt derive as Qt does.
    std::optional<OglInfo> info =
        detail::readCurrentContext([&context](const char* name) { return context.getProcAddress(name); });
    if (info) {
        info->setProfile(profileName(context.format().profile()));
        info->setExtensionCount(context.extensions().size());
        info->setDevice(describeDevice(context));
    }
    context.doneCurrent();

    if (!info)
        fail("the driver reported no GL_VERSION");
    return std::move(*info);
}

// One attempt with surface and context made, used and destroyed on this thread.
OglInfo attemptHere(const QSurfaceFormat& format)
{
    const auto surface = makeSurface(format);
    const auto context = makeContext(format);
    return probeOn(*context, *surface);
}

// The core retry on this thread; a retry that fails leaves the default context's answer standing.
std::optional<OglInfo> coreAttemptHere(const QSurfaceFormat& defaultFormat)
{
    try {
        return attemptHere(coreFormatFrom(defaultFormat));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

OglInfo probeHere(const QSurfaceFormat& defaultFormat)
{
    return detail::withCoreRetry(attemptHere(defaultFormat),
                                 [&defaultFormat] { return coreAttemptHere(defaultFormat); });
}

// What the worker of a started probe hands back. Without an answer (the way was not open, or a
// step failed) the query asks on the GUI thread, as without the early start, so that a threading
// quirk of a driver never changes a verdict.
struct WorkerAnswer
{
    std::optional<OglInfo> info;
    QtOglInfoSource::Route route = QtOglInfoSource::Route::NoAnswer;
    bool coreRetryOnGuiThread = false; // the retry's surface must come from the GUI thread
    bool serverSilent = false;         // the display server did not answer within the bound
};

// Elsewhere: the default context on a worker, on a surface made on the GUI thread.
WorkerAnswer probeOnGuiSurfaceHere(QOffscreenSurface& surface, const QSurfaceFormat& defaultFormat)
{
    try {
        OglInfo info = detail::defaultAttempt(probeOn(*makeContext(defaultFormat), surface));
        const bool retry = detail::needsCoreRetry(info);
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

// The name of the X server Qt's connection reaches, asked of the Xlib display Qt opened: Qt may
// have been given -display, and DISPLAY may name another server. Empty where Qt does not hand its
// display out; then the query asks Qt itself.
std::string x11DisplayName()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#if QT_CONFIG(xcb)
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    void* display = x11 ? x11->display() : nullptr;
#else
    void* display = nullptr;
#endif
#else
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    void* display = native ? native->nativeResourceForIntegration(QByteArrayLiteral("display")) : nullptr;
#endif
    if (!display)
        return std::string();
    const Norvane::detail::LoadedLibrary xlib("libX11.so.6");
    using DisplayString = const char* (*)(void*);
    const auto displayString =
        xlib.handle() ? Norvane::detail::symbol<DisplayString>(xlib.handle(), "XDisplayString") : nullptr;
    if (const char* name = displayString ? displayString(display) : nullptr)
        return std::string(name, strnlen(name, 4096));
    return std::string();
}

// Qt's offscreen platform with its GLX backend (its default where Qt has Xlib): it opens the X
// display that DISPLAY names on the first context, on the thread that makes it, and Xlib waits
// for that server without a bound. (QT_QPA_OFFSCREEN_NO_GLX turns the backend off.)
std::string offscreenGlxDisplay(const QString& platform)
{
    if (platform != QLatin1String("offscreen") || qEnvironmentVariableIsSet("QT_QPA_OFFSCREEN_NO_GLX"))
        return std::string();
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
// platform is still there. The set and its lock are never destroyed: a source may finish its
// probe from any static object's destructor, in any order.
std::mutex& registryMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<QtOglInfoSource*, std::shared_future<WorkerAnswer>>& runningSources()
{
    static auto* sources = new std::map<QtOglInfoSource*, std::shared_future<WorkerAnswer>>;
    return *sources;
}

// Set once the application object or the process ends: no probe starts any more, and one that
// runs is told to stop and waited for at most the bound.
std::atomic<bool> ending{false};
// Set once the process ends (exit()): Qt's objects made after the probe started may be gone, so
// a surface of a started probe is left alone.
std::atomic<bool> processEnding{false};

void finishRunningProbes()
{
    ending.store(true);
    std::vector<QtOglInfoSource*> sources;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        for (const auto& running : runningSources())
            sources.push_back(running.first);
    }
    for (QtOglInfoSource* source : sources)
        source->FinishStartedProbe();
}

// Before fork(): a worker holds the window system's and the driver's locks while it works, and a
// child would find them taken for ever. So fork() waits for the running probes (at most the
// bound); the child then asks on its own.
// One bound for all of them together, and nothing allocated. A fork made by a worker (a driver's
// helper) does not wait: it would wait for itself.
thread_local bool onProbeWorker = false;

void waitForRunningProbesBeforeFork()
{
    if (onProbeWorker)
        return;
    std::lock_guard<std::mutex> lock(registryMutex());
    const auto deadline = std::chrono::steady_clock::now() + probeAnswerBound();
    for (const auto& running : runningSources())
        running.second.wait_until(deadline);
}

void finishRunningProbesAtExit()
{
    processEnding.store(true);
    finishRunningProbes();
}

// A driver that a worker is loading registers its own exit handlers (LLVM's, llvmpipe's) while it
// loads, after ours: exit() would destroy the driver's objects under the worker. So the thread
// that starts the probe (the main thread, which ends the process) waits for the workers first
// (finishFirstAtExit). A child forked from it leaves its parent's workers alone.
void finishRunningProbesOfThisProcessAtExit(pid_t registeredBy)
{
    if (registeredBy == ::getpid())
        finishRunningProbesAtExit();
}

[[noreturn]] void failNoAnswer()
{
    throw std::runtime_error("OpenGL probe: the OpenGL probe did not answer within " +
                             Norvane::detail::boundText(probeAnswerBound()) + " on Qt platform '" +
                             platformName() + "'");
}

bool onGuiThread()
{
    return qGuiApp && QThread::currentThread() == qGuiApp->thread();
}

// The probe started ahead: the surface it uses where one must come from the GUI thread (made
// and destroyed there), the thread it runs on and its answer; the flag that tells it to stop,
// the process that started it, and whether a query has given up on it already.
struct StartedProbe
{
    std::unique_ptr<QOffscreenSurface> guiSurface;
    std::shared_future<WorkerAnswer> answer;
    std::thread worker;
    std::atomic<bool> stop{false}; // read by the worker, which never outlives this object
    pid_t process = ::getpid();
    bool gaveUp = false;
};

// Probes a forked child inherited from its parent: their threads do not exist in the child, so
// they are neither joined nor told anything (their stop flag is a copy of the parent's); they are
// kept, reachable, and never destroyed.
void keepInherited(void* probe)
{
    static auto* probes = new std::vector<void*>;
    probes->push_back(probe);
}

} // namespace

// What a source keeps: its answer and how it was found, the probe it started ahead, and the
// default context's answer of a worker whose core retry is the GUI thread's to make. Held behind
// the pointer, so that what a source keeps can change without changing its size.
class QtOglInfoSource::Private
{
public:
    std::mutex mutex;
    std::optional<OglInfo> cached;
    Route route = Route::NoAnswer;
    std::unique_ptr<StartedProbe> started;
    std::optional<OglInfo> pendingRetry;
};

QtOglInfoSource::QtOglInfoSource() : d(std::make_unique<Private>())
{}

QtOglInfoSource::~QtOglInfoSource()
{
    {
        // Nobody will ask for the answer any more.
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->started && d->started->process == ::getpid())
            d->started->stop.store(true);
    }
    FinishStartedProbe();
}

void QtOglInfoSource::StartProbe()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    if (d->started && d->started->process != ::getpid())
        keepInherited(d->started.release());
    if (d->cached || d->started || !onGuiThread() || ending.load())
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
             coreRetry = contextRequestFor(coreFormatFrom(defaultFormat)), stop = &started->stop,
             deadline = std::chrono::steady_clock::now() + probeAnswerBound()]() -> WorkerAnswer {
                detail::X11ProbeAnswer answer =
                    detail::probeX11OnOwnConnection(display, defaultContext, coreRetry, deadline, *stop);
                WorkerAnswer worker{std::move(answer.info), Route::WorkerOwnX11Connection};
                worker.serverSilent = answer.serverSilent;
                return worker;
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
            [surface, defaultFormat, display = offscreenGlxDisplay(platform), stop = &started->stop,
             deadline = std::chrono::steady_clock::now() + probeAnswerBound()]() -> WorkerAnswer {
                // A display that accepts and never answers would hold the context's creation, and
                // this thread, for ever: it is greeted first, within the bound.
                if (!display.empty()) {
                    const detail::X11Greeting greeting = detail::greetX11Server(display, deadline, *stop);
                    if (greeting != detail::X11Greeting::Answered) {
                        WorkerAnswer silent;
                        silent.serverSilent = greeting == detail::X11Greeting::Silent;
                        return silent;
                    }
                }
                return probeOnGuiSurfaceHere(*surface, defaultFormat);
            });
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
    std::lock_guard<std::mutex> registryLock(registryMutex());
    // Registered before the first worker exists, so that it runs before the static objects made
    // until now (Qt's among them) are destroyed: a host that calls exit() before its check, its
    // application object still there, waits for the worker while the platform is whole.
    static const bool finishedAtExit = [] {
        qAddPostRoutine(finishRunningProbes);
        std::atexit(finishRunningProbesAtExit);
        pthread_atfork(waitForRunningProbesBeforeFork, nullptr, nullptr);
        return true;
    }();
    Q_UNUSED(finishedAtExit)
    Norvane::detail::finishFirstAtExit<finishRunningProbesOfThisProcessAtExit>();
    try {
        started->worker = std::thread([work = std::move(task)]() mutable {
            onProbeWorker = true;
            // The answer is there only once this thread ends: fork() waits for it, and a child
            // forked while the registration below held the C library's exit lock would never
            // get through exit().
            work.make_ready_at_thread_exit();
            // Qt and the driver may have made static objects on this thread; the process's end
            // waits for this thread before it destroys them.
            std::atexit(finishRunningProbesAtExit);
            // Named once done (threads the driver makes inherit the name it has while it works),
            // so that a host, and the tests, can tell a probe's thread nobody has joined.
            pthread_setname_np(pthread_self(), "norvane-probe");
        });
    } catch (const std::system_error&) {
        return; // no thread to be had: the query probes on the GUI thread
    }
    d->started = std::move(started);
    runningSources().emplace(this, d->started->answer);
}

void QtOglInfoSource::FinishStartedProbe()
{
    std::unique_ptr<StartedProbe> started;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->started && d->started->process != ::getpid())
            keepInherited(d->started.release());
        started = std::move(d->started);
    }
    {
        std::lock_guard<std::mutex> registryLock(registryMutex());
        runningSources().erase(this);
    }
    if (!started)
        return;
    if (ending.load() || started->stop.load()) {
        // The application, or the source, ends: a worker that waits for a silent server stops at
        // once, and one that does not answer within the bound is left to the process's end. One
        // that a query has given up on already has had its bound.
        started->stop.store(true);
        if (started->answer.wait_for(started->gaveUp ? std::chrono::milliseconds(0) : probeAnswerBound()) !=
            std::future_status::ready) {
            if (started->worker.joinable())
                started->worker.detach();
            keepInherited(started.release()); // the worker may still use its surface
            return;
        }
    }
    if (started->worker.joinable())
        started->worker.join();
    if (!processEnding.load() && (onGuiThread() || !qGuiApp))
        started->guiSurface.reset();
    else
        keepInherited(started->guiSurface.release()); // a window-system object of the GUI thread
    WorkerAnswer answer;
    try {
        answer = started->answer.get();
    } catch (...) {
        return; // the task itself could not run (no memory): the next query asks again
    }
    if (answer.serverSilent) {
        // The display server Qt uses did not answer: every query says so at once, rather than
        // asking Qt, whose connection goes to the same server.
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->cached && !d->started) {
            started->gaveUp = true;
            d->started = std::move(started);
        }
        return;
    }
    // An answer that still needs the GUI thread's retry is finished by the query.
    if (answer.info && !answer.coreRetryOnGuiThread) {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->cached) {
            d->cached = std::move(answer.info);
            d->route = answer.route;
        }
    } else if (answer.info) {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->pendingRetry = std::move(answer.info);
    }
}

OglInfo QtOglInfoSource::Probe()
{
    // On the offscreen platform with its GLX backend, Qt's route on this thread could wait for the
    // display for ever: the split route runs instead, on a worker whose wait has the bound. (In a
    // forked child the parent's probe, which StartProbe would drop, is read first.)
    if (onGuiThread() && !processEnding.load() &&
        !offscreenGlxDisplay(QGuiApplication::platformName()).empty()) {
        bool nothingStarted;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            nothingStarted = !d->cached && !d->started;
        }
        if (nothingStarted)
            StartProbe();
    }
    std::shared_future<WorkerAnswer> startedAnswer;
    bool gaveUp = false;
    bool forked = false;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->cached)
            return *d->cached;
        // A child of fork(): its parent's worker is not there. fork() waited for its answer, and
        // an answer that came is the child's too (the same machine and driver, and reading it
        // touches no connection the two share); otherwise the child asks on its own.
        if (d->started && d->started->process != ::getpid()) {
            const std::shared_future<WorkerAnswer> inherited = d->started->answer;
            keepInherited(d->started.release());
            forked = true;
            if (inherited.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                try {
                    const WorkerAnswer& answer = inherited.get();
                    if (answer.info && !answer.coreRetryOnGuiThread) {
                        d->cached = answer.info;
                        d->route = answer.route;
                        return *d->cached;
                    }
                } catch (...) {
                }
            }
        }
        if (d->started) {
            startedAnswer = d->started->answer;
            gaveUp = d->started->gaveUp;
        }
    }
    if (startedAnswer.valid()) {
        // The probe started ahead: waited for here, at most the bound, and once.
        if (startedAnswer.wait_for(gaveUp ? std::chrono::milliseconds(0) : probeAnswerBound()) !=
            std::future_status::ready) {
            std::lock_guard<std::mutex> lock(d->mutex);
            if (d->started)
                d->started->gaveUp = true;
            failNoAnswer();
        }
        bool silent = false;
        try {
            silent = startedAnswer.get().serverSilent;
        } catch (...) {
        }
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
        if (silent)
            failNoAnswer();
    }

    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->cached)
        return *d->cached;

    // On xcb the child shares Qt's connection with its parent, whose replies the parent's event
    // thread reads: the child asks on a connection of its own instead.
    if (forked && qGuiApp && xcbWithGlx(QGuiApplication::platformName())) {
        const QSurfaceFormat defaultFormat = QSurfaceFormat::defaultFormat();
        const std::atomic<bool> neverStop{false};
        detail::X11ProbeAnswer own =
            detail::probeX11OnOwnConnection(x11DisplayName(), contextRequestFor(defaultFormat),
                                            contextRequestFor(coreFormatFrom(defaultFormat)),
                                            std::chrono::steady_clock::now() + probeAnswerBound(), neverStop);
        if (own.serverSilent)
            failNoAnswer();
        if (own.info) {
            d->cached = std::move(own.info);
            d->route = Route::WorkerOwnX11Connection;
            return *d->cached;
        }
    }

    if (!qGuiApp)
        throw std::runtime_error(
            "OpenGL probe: no QGuiApplication exists, so no OpenGL context can be created");
    // Qt's own static objects are being destroyed: no context can be made safely any more.
    if (processEnding.load())
        throw std::runtime_error("OpenGL probe: the process is ending, so no OpenGL context can be created");
    if (QThread::currentThread() != qGuiApp->thread())
        fail("the probe must run on the GUI thread");

    const QSurfaceFormat defaultFormat = QSurfaceFormat::defaultFormat();
    if (std::optional<OglInfo> early = std::exchange(d->pendingRetry, std::nullopt)) {
        d->cached = detail::withCoreRetry(std::move(*early),
                                          [&defaultFormat] { return coreAttemptHere(defaultFormat); });
        d->route = Route::GuiSurfaceWorkerContext;
    } else {
        d->cached = probeHere(defaultFormat);
        d->route = Route::GuiThread;
    }
    return *d->cached;
}

QtOglInfoSource::Route QtOglInfoSource::route() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->route;
}

} // namespace Norvane::Ogl

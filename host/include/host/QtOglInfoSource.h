// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/IOglInfoSource.h>
#include <host/OglInfo.h>

#include <memory>

namespace Norvane::Ogl {

/// Asks the driver through a QOpenGLContext on a QOffscreenSurface. Needs a QGuiApplication and
/// must run on its thread. The version comes from GL_MAJOR_VERSION/GL_MINOR_VERSION (or is parsed
/// from GL_VERSION on drivers older than 3.0), never from the requested surface format, which some
/// platforms echo back unchanged. When the default context reports less than 3.0 a 3.2 core
/// profile is tried as well, since some drivers offer 3.x only there.
///
/// A successful answer is kept for the life of the object: the driver does not change under a
/// running process, and creating a context costs tens of milliseconds.
///
/// StartProbe() lets the probe run while the application goes on with its start-up, off the GUI
/// thread wherever the platform allows:
/// - xcb with Qt's GLX integration: the worker opens a connection of its own to the same X server
///   and asks a GLX context made there as Qt makes its own, on a pbuffer, so Qt's OpenGL
///   integration (set up on first use without a lock, and used by every widget window on xcb) is
///   never touched off the GUI thread. Under Qt's EGL on xcb, or QT_XCB_FORCE_SOFTWARE_OPENGL,
///   the query asks on the GUI thread.
/// - Wayland (Qt's EGL client buffers): Qt's offscreen surfaces are hidden windows there, so the
///   worker asks a surfaceless EGL context on a connection of its own to the session's compositor
///   (EGL_KHR_surfaceless_context) and derives the answer as Qt does.
/// - every other platform: the surface is made on the GUI thread and the context on a worker
///   where Qt supports threaded OpenGL, or the whole probe runs at once on the GUI thread.
/// Probe() then waits for that answer. Where the early probe cannot answer, or fails, Probe() asks
/// on the GUI thread as without the early start, so the answer and any failure are the same.
///
/// On xcb and Wayland the application may make windows and widgets while the probe runs. An
/// OpenGL context of its own is best made after the answer: some drivers do not bear OpenGL on two
/// threads at once, and on the platforms of the last case the worker uses Qt's integration.
/// @since 1.0
class NORVANEHOST_EXPORT QtOglInfoSource : public IOglInfoSource
{
public:
    /// How the kept answer was found, for diagnostics.
    enum class Route {
        NoAnswer,                // no answer kept yet
        GuiThread,               // on the GUI thread, when asked
        GuiSurfaceWorkerContext, // the surface from the GUI thread, the context on a worker
        WorkerOwnX11Connection,  // GLX on a worker's own connection to the X server
        WorkerSurfacelessEgl,    // a surfaceless EGL context on a worker
    };

    QtOglInfoSource();
    ~QtOglInfoSource() override;
    QtOglInfoSource(const QtOglInfoSource&) = delete;
    QtOglInfoSource& operator=(const QtOglInfoSource&) = delete;

    /// Throws std::runtime_error naming what failed and the Qt platform it failed on.
    /// \throws std::runtime_error naming what failed and the Qt platform it failed on.
    OglInfo Probe() override;

    /// On the GUI thread, with a QGuiApplication; anywhere else, or a second time, it does nothing.
    void StartProbe();

    /// Waits for a probe started ahead and releases what it used; the application's end does it
    /// for every source whose probe still runs. Does nothing when none was started.
    void FinishStartedProbe();

    /// Which way the kept answer was found (none before the first answer).
    Route route() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Norvane::Ogl

#pragma once

#include <host/IOglInfoSource.h>

#include <memory>
#include <mutex>
#include <optional>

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
/// StartProbe() lets the probe run while the application goes on with its start-up: off the GUI
/// thread where the platform supports threaded OpenGL (the surfaces made on the GUI thread, the
/// context made, used and destroyed on the worker), at once on the GUI thread elsewhere. Probe()
/// then waits for that answer, and throws what that probe threw.
class NORVANEHOST_EXPORT QtOglInfoSource : public IOglInfoSource
{
public:
    QtOglInfoSource();
    ~QtOglInfoSource() override;

    /// Throws std::runtime_error naming what failed and the Qt platform it failed on.
    OglInfo Probe() override;

    /// On the GUI thread, with a QGuiApplication; anywhere else, or a second time, it does nothing.
    void StartProbe();

    /// Waits for a probe started ahead and releases what it used; the application's end does it
    /// for every source whose probe still runs. Does nothing when none was started.
    void FinishStartedProbe();

private:
    struct StartedProbe;

    std::mutex m_mutex;
    std::optional<OglInfo> m_cached;
    std::unique_ptr<StartedProbe> m_started;
};

} // namespace Norvane::Ogl

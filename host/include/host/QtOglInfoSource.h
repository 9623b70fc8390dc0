#pragma once

#include <host/IOglInfoSource.h>

#include <mutex>
#include <optional>

namespace Norvane::Ogl {

// Asks the driver through a QOpenGLContext on a QOffscreenSurface. Needs a QGuiApplication and
// must run on its thread. The version comes from GL_MAJOR_VERSION/GL_MINOR_VERSION (or is parsed
// from GL_VERSION on drivers older than 3.0), never from the requested surface format, which some
// platforms echo back unchanged. When the default context reports less than 3.0 a 3.2 core
// profile is tried as well, since some drivers offer 3.x only there.
//
// A successful answer is kept for the life of the object: the driver does not change under a
// running process, and creating a context costs tens of milliseconds.
class NORVANEHOST_EXPORT QtOglInfoSource : public IOglInfoSource
{
public:
    // Throws std::runtime_error naming what failed and the Qt platform it failed on.
    OglInfo Probe() override;

private:
    std::mutex m_mutex;
    std::optional<OglInfo> m_cached;
};

} // namespace Norvane::Ogl

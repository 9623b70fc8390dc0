// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/IOglInfoSource.h>
#include <host/OglInfo.h>
#include <host/norvanehost_export.h>

#include <memory>
#include <mutex>
#include <string>

namespace Norvane::Ogl {

/// The process's OpenGL probe. Every query asks the installed info source afresh, so a source
/// that throws makes every query throw.
/// \code
/// QApplication app(argc, argv);
/// Norvane::Ogl::OglManager::GetInstance().StartProbe();
/// \endcode
/// @since 1.0
class NORVANEHOST_EXPORT OglManager
{
public:
    /// The process's one probe.
    static OglManager& GetInstance();

    OglManager(const OglManager&) = delete;
    OglManager& operator=(const OglManager&) = delete;

    /// Starts the real probe now, so that the start-up check finds its answer ready: a host calls
    /// it right after its QApplication exists and goes on with the rest of its start-up. On xcb
    /// (GLX) and Wayland the whole probe (the driver's loading with it) runs on a worker thread,
    /// on a connection of its own to the display server, and this call returns at once; the host
    /// may build its windows and widgets meanwhile. Elsewhere the surface is made here and the rest
    /// runs on a worker where Qt supports threaded OpenGL, or the probe runs at once
    /// (QtOglInfoSource says which). The queries below wait for its answer; where it could not
    /// answer, they probe on the GUI thread as without the early start, so they answer and throw
    /// the same. A host's own OpenGL context is best made after the check: some drivers do not
    /// bear OpenGL on two threads at once. An installed info source other than the real one is
    /// left alone and still answers.
    /// Calling it twice, or never, is harmless, and the application may end while the probe runs.
    void StartProbe();

    /// The major OpenGL version the machine supports.
    /// \throws what the info source throws (IOglInfoSource::Probe()).
    int GetOglVersion();
    std::string GetRenderer() const;      ///< GL_RENDERER, UTF-8.
    std::string GetVendor() const;        ///< GL_VENDOR, UTF-8.
    std::string GetVersionString() const; ///< GL_VERSION as the driver reports it.
    OglInfo GetInfo() const;              ///< Everything the probe learned.

    /// Replaces the info source for the whole process; a null source restores the real one
    /// (QtOglInfoSource). This is the seam through which hosts and tests fix the answers.
    void SetInfoSource(std::shared_ptr<IOglInfoSource> source);
    /// The installed info source.
    std::shared_ptr<IOglInfoSource> GetInfoSource() const;

private:
    OglManager();

    mutable std::mutex m_mutex;
    std::shared_ptr<IOglInfoSource> m_source;
};

} // namespace Norvane::Ogl

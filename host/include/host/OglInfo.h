// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>

namespace Norvane::Ogl {

/// What the probe learned from the driver, as a plain value.
struct OglInfo
{
    int majorVersion = 0;      ///< GL_MAJOR_VERSION
    int minorVersion = 0;      ///< GL_MINOR_VERSION
    std::string versionString; ///< GL_VERSION as the driver reports it
    std::string renderer;      ///< GL_RENDERER, UTF-8
    std::string vendor;        ///< GL_VENDOR, UTF-8

    /// The context that answered, for diagnostics; empty or zero where a source cannot tell.
    std::string profile;     ///< "core", "compatibility" or "none"
    std::string attempt;     ///< "default" or "3.2 core retry"
    std::string glslVersion; ///< GL_SHADING_LANGUAGE_VERSION
    int extensionCount = 0;  ///< the extensions the context offers
    /// Whether the driver itself says that it renders without acceleration (GLX_MESA_query_renderer,
    /// or under EGL Mesa's software device); empty where it does not say.
    std::optional<bool> softwareByDriver;

    /// The device behind the context as the driver describes it (GLX_MESA_query_renderer, or
    /// EGL_EXT_device_query under EGL), asked of the probe's own context; empty where it does not
    /// say.
    std::string deviceQuery;                ///< "GLX_MESA_query_renderer", "EGL_EXT_device_query" or empty
    std::optional<unsigned> pciVendorId;    ///< GLX_RENDERER_VENDOR_ID_MESA
    std::optional<unsigned> pciDeviceId;    ///< GLX_RENDERER_DEVICE_ID_MESA
    std::optional<unsigned> videoMemoryMiB; ///< GLX_RENDERER_VIDEO_MEMORY_MESA, in MiB
    std::string driverVersion;              ///< GLX_RENDERER_VERSION_MESA, "22.3.6"
    /// The highest core and compatibility profile versions the driver offers, "4.5"; "0.0" where it
    /// offers no such profile.
    std::string coreProfileVersion;          ///< GLX_RENDERER_OPENGL_CORE_PROFILE_VERSION_MESA
    std::string compatibilityProfileVersion; ///< GLX_RENDERER_OPENGL_COMPATIBILITY_PROFILE_VERSION_MESA
    std::string drmDeviceFile;               ///< EGL_EXT_device_drm: "/dev/dri/card1"
    std::optional<bool> directRendering;     ///< glXIsDirect under GLX; EGL always renders directly

    /// Two answers are equal when every field is.
    friend bool operator==(const OglInfo& a, const OglInfo& b)
    {
        return a.majorVersion == b.majorVersion && a.minorVersion == b.minorVersion &&
               a.versionString == b.versionString && a.renderer == b.renderer && a.vendor == b.vendor &&
               a.profile == b.profile && a.attempt == b.attempt && a.glslVersion == b.glslVersion &&
               a.extensionCount == b.extensionCount && a.softwareByDriver == b.softwareByDriver &&
               a.deviceQuery == b.deviceQuery && a.pciVendorId == b.pciVendorId &&
               a.pciDeviceId == b.pciDeviceId && a.videoMemoryMiB == b.videoMemoryMiB &&
               a.driverVersion == b.driverVersion && a.coreProfileVersion == b.coreProfileVersion &&
               a.compatibilityProfileVersion == b.compatibilityProfileVersion &&
               a.drmDeviceFile == b.drmDeviceFile && a.directRendering == b.directRendering;
    }
};

} // namespace Norvane::Ogl

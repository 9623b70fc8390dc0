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
    int extensionCount = 0;  ///< GL_NUM_EXTENSIONS
    /// Whether the driver itself says that it renders without acceleration (GLX_MESA_query_renderer);
    /// empty where it does not say.
    std::optional<bool> softwareByDriver;

    /// Whether every field is equal.
    friend bool operator==(const OglInfo& a, const OglInfo& b)
    {
        return a.majorVersion == b.majorVersion && a.minorVersion == b.minorVersion &&
               a.versionString == b.versionString && a.renderer == b.renderer && a.vendor == b.vendor &&
               a.profile == b.profile && a.attempt == b.attempt && a.glslVersion == b.glslVersion &&
               a.extensionCount == b.extensionCount && a.softwareByDriver == b.softwareByDriver;
    }
};

} // namespace Norvane::Ogl

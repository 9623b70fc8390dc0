#pragma once

#include <string>

namespace Norvane::Ogl {

// What the probe learned from the driver, as a plain value.
struct OglInfo
{
    int majorVersion = 0;
    int minorVersion = 0;
    std::string versionString; // GL_VERSION as the driver reports it
    std::string renderer;      // GL_RENDERER, UTF-8
    std::string vendor;        // GL_VENDOR, UTF-8

    friend bool operator==(const OglInfo& a, const OglInfo& b)
    {
        return a.majorVersion == b.majorVersion && a.minorVersion == b.minorVersion &&
               a.versionString == b.versionString && a.renderer == b.renderer && a.vendor == b.vendor;
    }
};

} // namespace Norvane::Ogl

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "CurrentContextAnswer_p.h"

#include "GlVersionText_p.h"

#include <algorithm>
#include <set>
#include <string>

namespace Norvane::Ogl::detail {
namespace {

// The OpenGL enumerations asked for (from the OpenGL headers, which are not needed otherwise).
constexpr unsigned glVendor = 0x1F00;
constexpr unsigned glRenderer = 0x1F01;
constexpr unsigned glVersion = 0x1F02;
constexpr unsigned glExtensions = 0x1F03;
constexpr unsigned glShadingLanguageVersion = 0x8B8C;
constexpr unsigned glMajorVersion = 0x821B;
constexpr unsigned glMinorVersion = 0x821C;
constexpr unsigned glNumExtensions = 0x821D;
constexpr unsigned glContextProfileMask = 0x9126;
constexpr int glContextCoreProfileBit = 0x1;
constexpr int glContextCompatibilityProfileBit = 0x2;

// The OpenGL functions the answers come from.
struct GlFunctions
{
    using GetString = const unsigned char* (*)(unsigned);
    using GetStringi = const unsigned char* (*)(unsigned, unsigned);
    using GetIntegerv = void (*)(unsigned, int*);
    using GetError = unsigned (*)();
    GetString getString = nullptr;
    GetStringi getStringi = nullptr;
    GetIntegerv getIntegerv = nullptr;
    GetError getError = nullptr;

    explicit GlFunctions(const FunctionLookup& lookup)
        : getString(reinterpret_cast<GetString>(lookup("glGetString"))),
          getStringi(reinterpret_cast<GetStringi>(lookup("glGetStringi"))),
          getIntegerv(reinterpret_cast<GetIntegerv>(lookup("glGetIntegerv"))),
          getError(reinterpret_cast<GetError>(lookup("glGetError")))
    {}
    bool usable() const { return getString && getIntegerv && getError; }

    std::string text(unsigned name) const
    {
        const auto* value = reinterpret_cast<const char*>(getString(name));
        return value ? std::string(value) : std::string();
    }
    void clearErrors() const
    {
        // Bounded: a broken driver must not hold the probe in a loop.
        for (int i = 0; i < 64 && getError() != 0; ++i) {
        }
    }
};

// The count Qt's QOpenGLContext::extensions() gives: the distinct words of GL_EXTENSIONS (an
// empty word included, as QByteArray::split gives it) for OpenGL ES and OpenGL before 3.0, the
// distinct names of glGetStringi otherwise or where that text is missing.
int extensionCount(const GlFunctions& gl, bool openGles, int formatMajorVersion)
{
    std::set<std::string> names;
    const auto* list = openGles || formatMajorVersion < 3
                           ? reinterpret_cast<const char*>(gl.getString(glExtensions))
                           : nullptr;
    if (list) {
        const std::string all(list);
        std::size_t start = 0;
        for (std::size_t space; (space = all.find(' ', start)) != std::string::npos; start = space + 1)
            names.insert(all.substr(start, space - start));
        names.insert(all.substr(start));
    } else if (gl.getStringi) {
        gl.clearErrors();
        int count = 0;
        gl.getIntegerv(glNumExtensions, &count);
        // A driver's number is not trusted with the probe's time and memory: drivers name a few
        // hundred.
        constexpr int mostExtensions = 1 << 16;
        for (int i = 0; i < std::min(count, mostExtensions); ++i) {
            const auto* name = reinterpret_cast<const char*>(gl.getStringi(glExtensions, unsigned(i)));
            names.insert(name ? std::string(name) : std::string());
        }
    }
    return int(names.size());
}

// The profile Qt reports: for desktop OpenGL none, unless the version (as GL_VERSION gives it) is
// 3.2 or later and GL_CONTEXT_PROFILE_MASK names one.
std::string profileOf(const GlFunctions& gl, const ContextRequest& request, EsProfile esProfile, int major,
                      int minor)
{
    if (request.openGles) {
        if (esProfile == EsProfile::NoProfile)
            return "none";
        return request.coreProfile ? "core" : request.compatibilityProfile ? "compatibility" : "none";
    }
    if (major > 3 || (major == 3 && minor >= 2)) {
        int mask = 0;
        gl.getIntegerv(glContextProfileMask, &mask);
        if (mask & glContextCoreProfileBit)
            return "core";
        if (mask & glContextCompatibilityProfileBit)
            return "compatibility";
    }
    return "none";
}

} // namespace

std::optional<OglInfo> readCurrentContext(const FunctionLookup& lookup)
{
    const GlFunctions gl(lookup);
    if (!gl.usable())
        return std::nullopt;
    OglInfo info;
    const std::string versionString = gl.text(glVersion);
    if (versionString.empty())
        return std::nullopt;
    info.setVersionString(versionString);
    info.setRenderer(gl.text(glRenderer));
    info.setVendor(gl.text(glVendor));
    info.setGlslVersion(gl.text(glShadingLanguageVersion));
    // GL_MAJOR_VERSION exists from OpenGL 3.0 (ES 3.0) on; older drivers answer with an error and
    // leave the value alone, and then the version string tells.
    int major = 0;
    int minor = 0;
    gl.getIntegerv(glMajorVersion, &major);
    gl.getIntegerv(glMinorVersion, &minor);
    gl.clearErrors();
    if (major <= 0) {
        major = 0;
        minor = 0;
        parseGlVersion(versionString, major, minor);
    }
    info.setMajorVersion(major);
    info.setMinorVersion(minor);
    return info;
}

void deriveAsQt(const FunctionLookup& lookup, const ContextRequest& request, EsProfile esProfile,
                OglInfo& info)
{
    const GlFunctions gl(lookup);
    if (!gl.usable())
        return;
    // Qt's format takes its version from the GL_VERSION text.
    int formatMajor = 0;
    int formatMinor = 0;
    parseGlVersion(info.versionString(), formatMajor, formatMinor);
    info.setProfile(profileOf(gl, request, esProfile, formatMajor, formatMinor));
    info.setExtensionCount(extensionCount(gl, request.openGles, formatMajor));
    gl.clearErrors();
}

} // namespace Norvane::Ogl::detail

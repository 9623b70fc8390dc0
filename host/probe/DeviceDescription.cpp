// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "DeviceDescription_p.h"

#include "RuntimeLibrary_p.h"

#include <cstdint>
#include <cstring>
#include <string>

// GLX's constants only: the functions are looked up through the context's library. Last, as
// Xlib's macros would clash with names above.
#include <GL/glx.h>
#include <GL/glxext.h>

namespace Norvane::Ogl::detail {

using Norvane::detail::hasExtension;
namespace {

// A name the lookup lacks stays null through the cast, so callers test the result before calling
// it. Nothing checks the signature: Function must match the real one.
template <typename Function> Function lookUp(const FunctionLookup& lookup, const char* name)
{
    return reinterpret_cast<Function>(lookup(name));
}

std::string versionText(unsigned major, unsigned minor)
{
    return std::to_string(major) + '.' + std::to_string(minor);
}

} // namespace

OglDeviceFacts describeGlxDevice(const FunctionLookup& glx, void* anyDisplay, void* anyContext)
{
    OglDeviceFacts facts;
    if (!anyDisplay || !anyContext)
        return facts;
    auto* display = static_cast<Display*>(anyDisplay);
    auto* context = static_cast<GLXContext>(anyContext);
    using IsDirect = decltype(&::glXIsDirect);
    using QueryExtensions = decltype(&::glXQueryExtensionsString);
    using QueryRendererInteger = PFNGLXQUERYCURRENTRENDERERINTEGERMESAPROC;
    // Asked before the extension test below, so this fact is kept even where the renderer query is
    // not available.
    if (const auto isDirect = lookUp<IsDirect>(glx, "glXIsDirect"))
        facts.setDirectRendering(isDirect(display, context) != False);

    const auto queryExtensions = lookUp<QueryExtensions>(glx, "glXQueryExtensionsString");
    const auto queryRenderer = lookUp<QueryRendererInteger>(glx, "glXQueryCurrentRendererIntegerMESA");
    // A non-null pointer is not enough, as glXGetProcAddressARB may return one for a function that
    // the driver does not support; the extension string has to name it as well.
    if (!queryExtensions || !queryRenderer ||
        !hasExtension(queryExtensions(display, 0), "GLX_MESA_query_renderer"))
        return facts;
    facts.setQuery("GLX_MESA_query_renderer");
    // Versions are answered as three and two integers. Mesa answers ~0 for an id that a device does not have
    // (llvmpipe).
    constexpr unsigned noId = 0xffffffffu;
    unsigned int values[3] = {};
    // Clears all three values first, so that an attribute which fills fewer of them cannot show
    // numbers left from the query before it.
    const auto query = [&](int attribute) {
        values[0] = values[1] = values[2] = 0;
        return queryRenderer(attribute, values) != 0;
    };
    // The driver tells whether it is accelerated and the fact stored is the opposite: 0 gives true
    // for software, 1 gives false.
    if (query(GLX_RENDERER_ACCELERATED_MESA))
        facts.setSoftwareByDriver(values[0] == 0);
    if (query(GLX_RENDERER_VENDOR_ID_MESA) && values[0] != noId && values[0] != 0)
        facts.setPciVendorId(values[0]);
    if (query(GLX_RENDERER_DEVICE_ID_MESA) && values[0] != noId && values[0] != 0)
        facts.setPciDeviceId(values[0]);
    if (query(GLX_RENDERER_VIDEO_MEMORY_MESA))
        facts.setVideoMemoryMiB(values[0]);
    // Values of 23, 1 and 4 become "23.1.4"; the profile versions below use the first two only, so
    // 4 and 6 become "4.6".
    if (query(GLX_RENDERER_VERSION_MESA))
        facts.setDriverVersion(versionText(values[0], values[1]) + '.' + std::to_string(values[2]));
    if (query(GLX_RENDERER_OPENGL_CORE_PROFILE_VERSION_MESA))
        facts.setCoreProfileVersion(versionText(values[0], values[1]));
    if (query(GLX_RENDERER_OPENGL_COMPATIBILITY_PROFILE_VERSION_MESA))
        facts.setCompatibilityProfileVersion(versionText(values[0], values[1]));
    return facts;
}

OglDeviceFacts describeEglDevice(const FunctionLookup& egl, EglQueryString queryString, void* display)
{
    OglDeviceFacts facts;
    if (!display || !queryString)
        return facts;
    facts.setDirectRendering(true);
    using QueryDisplayAttrib = unsigned (*)(void*, int, std::intptr_t*);
    using QueryDeviceString = const char* (*)(void*, int);
    constexpr int extensionsName = 0x3055;  // EGL_EXTENSIONS
    constexpr int deviceAttribute = 0x322C; // EGL_DEVICE_EXT
    constexpr int drmDeviceFile = 0x3233;   // EGL_DRM_DEVICE_FILE_EXT
    const auto queryDisplay = lookUp<QueryDisplayAttrib>(egl, "eglQueryDisplayAttribEXT");
    const auto queryDevice = lookUp<QueryDeviceString>(egl, "eglQueryDeviceStringEXT");
    // With a null display EGL gives the client extensions, which belong to no display; the device
    // query is announced there.
    const char* clientExtensions = queryString(nullptr, extensionsName);
    std::intptr_t device = 0;
    // The order matters: both pointers are tested before queryDisplay runs, and device is read
    // only after that call has succeeded.
    if (!(hasExtension(clientExtensions, "EGL_EXT_device_query") ||
          hasExtension(clientExtensions, "EGL_EXT_device_base")) ||
        !queryDisplay || !queryDevice || !queryDisplay(display, deviceAttribute, &device) || !device)
        return facts;
    facts.setQuery("EGL_EXT_device_query");
    void* handle = reinterpret_cast<void*>(device);
    const char* deviceExtensions = queryDevice(handle, extensionsName);
    // Software is tested first, so a device that lists both extensions counts as software and gets
    // no DRM file. With neither, the software fact is left unset.
    if (hasExtension(deviceExtensions, "EGL_MESA_device_software")) {
        facts.setSoftwareByDriver(true);
    } else if (hasExtension(deviceExtensions, "EGL_EXT_device_drm")) {
        // The name is copied into a string of its own and cut at 256 bytes. Without a name the
        // device still counts as hardware.
        if (const char* file = queryDevice(handle, drmDeviceFile))
            facts.setDrmDeviceFile(std::string(file, strnlen(file, 256)));
        facts.setSoftwareByDriver(false);
    }
    return facts;
}

} // namespace Norvane::Ogl::detail

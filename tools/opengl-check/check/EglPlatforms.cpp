// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "EglPlatforms.h"

#include <QJsonObject>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "EglLibrary_p.h"

namespace OpenglCheck {

namespace {

using Norvane::detail::hasExtension;

using GetPlatformDisplay = EGLDisplay (*)(EGLenum, void*, const EGLint*);
using QueryDevices = EGLBoolean (*)(EGLint, void**, EGLint*);
using GetString = const unsigned char* (*)(unsigned);
constexpr unsigned glRenderer = 0x1F01;

// A null string from the driver becomes an empty one. The cut at 256 characters is the same as in
// eglPlatformsFromJson, so a value survives the trip through JSON unshortened.
QString text(const char* value)
{
    return value ? QString::fromUtf8(value).left(256) : QString();
}

// libEGL's core, with the platform display of EGL_EXT_platform_base.
struct Egl : Norvane::detail::EglLibrary
{
    GetPlatformDisplay getPlatformDisplay = nullptr;
};

// Goes as far as the platform allows and returns the state of the last stage reached, together
// with what was learned until then: a "no-context" result still carries vendor and version.
EglPlatformState stateOn(const Egl& egl, const char* name, EGLenum platform, void* native)
{
    EglPlatformState state;
    state.platform = QString::fromLatin1(name);
    const EGLDisplay display = egl.getPlatformDisplay(platform, native, nullptr);
    if (display == EGL_NO_DISPLAY) {
        state.state = QStringLiteral("no-display");
        return state;
    }
    EGLint major = 0;
    EGLint minor = 0;
    // No terminate on this path, since the display was never initialised.
    if (!egl.initialize(display, &major, &minor)) {
        state.state = QStringLiteral("no-initialize");
        return state;
    }
    // Copied into QStrings now, before terminate ends the display that the driver's strings belong
    // to.
    state.vendor = text(egl.queryString(display, EGL_VENDOR));
    state.version = text(egl.queryString(display, EGL_VERSION));
    // Provisional: each failure below simply leaves it in place. It therefore also stands for a
    // display that lacks the needed extensions or desktop OpenGL, where no context is even
    // attempted.
    state.state = QStringLiteral("no-context");
    const char* extensions = egl.queryString(display, EGL_EXTENSIONS);
    // The surfaceless extension permits makeCurrent with EGL_NO_SURFACE, and either of the other
    // two permits createContext without a config. The API has to be bound before the context is
    // created, because EGL's default is OpenGL ES.
    if (hasExtension(extensions, "EGL_KHR_surfaceless_context") &&
        (hasExtension(extensions, "EGL_KHR_no_config_context") ||
         hasExtension(extensions, "EGL_MESA_configless_context")) &&
        egl.bindApi(EGL_OPENGL_API)) {
        const EGLContext context = egl.createContext(display, nullptr, EGL_NO_CONTEXT, nullptr);
        if (context != EGL_NO_CONTEXT) {
            if (egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
                // glGetString answers only for a current context, so it must be called between the
                // two makeCurrent calls. If it cannot be found, the state is still "ok" and the
                // renderer stays empty.
                const auto getString = reinterpret_cast<GetString>(egl.getProcAddress("glGetString"));
                if (getString)
                    state.renderer = text(reinterpret_cast<const char*>(getString(glRenderer)));
                state.state = QStringLiteral("ok");
                // Released before it is destroyed: EGL defers the destruction of a context that is
                // still current.
                egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            egl.destroyContext(display, context);
        }
    }
    // Reached by every display that initialised, with or without a context.
    egl.terminate(display);
    return state;
}

} // namespace

// Returns four entries in a fixed order, x11, wayland, surfaceless, device, on every path: either
// all of them "no-egl", or one appended for each platform in turn.
QList<EglPlatformState> eglPlatformStates()
{
    const char* const names[] = {"x11", "wayland", "surfaceless", "device"};
    QList<EglPlatformState> states;
    const auto all = [&states, &names](const QString& state) {
        for (const char* name : names)
            states.append({QString::fromLatin1(name), state, {}, {}, {}});
        return states;
    };
    Egl egl;
    // Assigns only the base part, the core functions; getPlatformDisplay stays null until it is
    // looked up below.
    static_cast<Norvane::detail::EglLibrary&>(egl) = Norvane::detail::EglLibrary::get();
    // Both are used right below, getProcAddress for the lookups and queryString for the client
    // extensions, so they are checked before the rest.
    if (!egl.getProcAddress || !egl.queryString)
        return all(QStringLiteral("no-egl"));
    const auto proc = [&egl](const char* name) { return egl.getProcAddress(name); };
    egl.getPlatformDisplay = reinterpret_cast<GetPlatformDisplay>(proc("eglGetPlatformDisplayEXT"));
    if (!egl.getPlatformDisplay || !egl.initialize || !egl.terminate || !egl.bindApi || !egl.createContext ||
        !egl.destroyContext || !egl.makeCurrent)
        return all(QStringLiteral("no-egl"));
    // The client extensions name the platforms this libEGL knows.
    const char* client = egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // A platform may be announced under its KHR name or an older EXT one; other is null where only
    // one name is asked for.
    const auto knows = [client](const char* khr, const char* other) {
        return hasExtension(client, khr) || (other && hasExtension(client, other));
    };
    const auto unsupported = [](const char* name) {
        return EglPlatformState{QString::fromLatin1(name), QStringLiteral("unsupported"), {}, {}, {}};
    };
    // EGL_DEFAULT_DISPLAY: the driver opens DISPLAY, or WAYLAND_DISPLAY, itself.
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // An unknown platform is "unsupported" even when DISPLAY is unset. A known one without DISPLAY
    // is "no-display" straight away, without asking the driver. The wayland entry follows the same
    // order.
    states.append(!knows("EGL_KHR_platform_x11", "EGL_EXT_platform_x11") ? unsupported("x11")
                  : x11 ? stateOn(egl, "x11", EGL_PLATFORM_X11_KHR, EGL_DEFAULT_DISPLAY)
                        : EglPlatformState{QStringLiteral("x11"), QStringLiteral("no-display"), {}, {}, {}});
    states.append(
        !knows("EGL_KHR_platform_wayland", "EGL_EXT_platform_wayland") ? unsupported("wayland")
        : wayland ? stateOn(egl, "wayland", EGL_PLATFORM_WAYLAND_KHR, EGL_DEFAULT_DISPLAY)
                  : EglPlatformState{QStringLiteral("wayland"), QStringLiteral("no-display"), {}, {}, {}});
    // Needs no display server, so no environment variable decides whether it is asked.
    states.append(knows("EGL_MESA_platform_surfaceless", nullptr)
                      ? stateOn(egl, "surfaceless", EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY)
                      : unsupported("surfaceless"));
    const auto queryDevices = reinterpret_cast<QueryDevices>(proc("eglQueryDevicesEXT"));
    // Room for eight devices, and the same eight is passed as the limit, so the query cannot write
    // past the array. Only the first is examined: with two GPUs the entry describes devices[0].
    void* devices[8] = {};
    EGLint count = 0;
    // The order matters: the function pointer is tested before it is called, and count before
    // devices[0] is used. An empty device list is reported as "unsupported" too.
    if (knows("EGL_EXT_platform_device", nullptr) && queryDevices && queryDevices(8, devices, &count) &&
        count > 0)
        states.append(stateOn(egl, "device", EGL_PLATFORM_DEVICE_EXT, devices[0]));
    else
        states.append(unsupported("device"));
    return states;
}

// Empty vendor, version and renderer are written as null; platform and state are written as they
// are.
QJsonArray eglPlatformsJson(const QList<EglPlatformState>& states)
{
    QJsonArray list;
    const auto orNull = [](const QString& value) {
        return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
    };
    for (const EglPlatformState& state : states)
        list.append(QJsonObject{{QStringLiteral("platform"), state.platform},
                                {QStringLiteral("state"), state.state},
                                {QStringLiteral("vendor"), orNull(state.vendor)},
                                {QStringLiteral("version"), orNull(state.version)},
                                {QStringLiteral("renderer"), orNull(state.renderer)}});
    return list;
}

// Bounds what it accepts: at most eight entries, each field cut to 256 characters. A value that is
// not an object, or lacks a field, is not dropped but yields empty strings, so a null written by
// eglPlatformsJson comes back as empty.
QList<EglPlatformState> eglPlatformsFromJson(const QJsonArray& json)
{
    QList<EglPlatformState> states;
    for (const QJsonValue& value : json) {
        const QJsonObject object = value.toObject();
        const auto field = [&object](const char* name) {
            return object.value(QLatin1String(name)).toString().left(256);
        };
        if (states.size() < 8)
            states.append(
                {field("platform"), field("state"), field("vendor"), field("version"), field("renderer")});
    }
    return states;
}

QString eglPlatformsText(const QList<EglPlatformState>& states)
{
    QStringList parts;
    for (const EglPlatformState& state : states) {
        // The renderer takes precedence, and vendor with version stands in only when there is
        // none. An "ok" platform may read "x11 ok (llvmpipe)", one without a context "device
        // no-context (NVIDIA 1.5)", and one without either just "wayland no-display".
        QString part = state.platform + QLatin1Char(' ') + state.state;
        if (!state.renderer.isEmpty())
            part += QStringLiteral(" (%1)").arg(state.renderer);
        else if (!state.vendor.isEmpty())
            part += QStringLiteral(" (%1 %2)").arg(state.vendor, state.version);
        parts.append(part);
    }
    return parts.join(QLatin1String("; "));
}

} // namespace OpenglCheck

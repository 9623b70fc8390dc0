// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

namespace Norvane::App {

// The host's framework fixes the name Success, which X11's <X11/X.h> also defines, as the macro 0.
// The declaration below is shielded from that macro, so this header compiles after X11's; the
// macro is restored afterwards, because X11 code after this header expects it.
#ifdef Success
#pragma push_macro("Success")
#undef Success
#define OPENGLSWITCHERAPI_RESTORE_SUCCESS
#endif

/// The result of InitializeOpengl(): it returns only Success; every failure is thrown.
///
/// Where X11's `Success` macro is defined (after `<X11/Xlib.h>`), every `Success` in the host's
/// code is replaced by X11's 0, so `Norvane::App::Success` does not compile there. The spelling
/// that works with and without the macro is the value-initialised status,
/// `Norvane::App::OpenglStatus{}` (which is Success, 0):
/// \code
/// if (Norvane::App::InitializeOpengl(settings, customization, links, nullptr, strategy) ==
///     Norvane::App::OpenglStatus{})
///     startRenderer();
/// \endcode
/// @since 1.0
enum OpenglStatus : std::int32_t {
    Success = 0, ///< OpenGL can carry the renderer.
};

#ifdef OPENGLSWITCHERAPI_RESTORE_SUCCESS
#pragma pop_macro("Success")
#undef OPENGLSWITCHERAPI_RESTORE_SUCCESS
#endif

/// Why OpenGL cannot be used, as OpenglErrorDialog explains it.
/// @since 1.0
enum CauseOfFailure : std::int32_t {
    ObsoleteDriver = 0,           ///< Obsolete or incompatible OpenGL version: update the graphics driver.
    UnsupportedOpenglVersion = 1, ///< The system does not support the necessary OpenGL version.
    DamagedRenderer = 2,          ///< The OpenGL renderer is damaged.
    ProblematicDriver = 3,        ///< The graphics driver can cause problems at launch.
    UnknownOpenglError = 4,       ///< An unknown OpenGL error.
};

/// How strictly the application treats OpenGL problems. Only equality with Strict is ever tested:
/// every other value behaves as Tolerant.
/// @since 1.0
enum InitializationStrategy : std::int32_t {
    Tolerant = 0, ///< OpenGL problems are reported; the check consults no block list.
    Strict =
        1, ///< The check also consults the renderer block list, and the dialog says the program cannot start.
};

/// An OpenGL implementation the application can run on.
/// @since 1.0
enum OpenglImplementation : std::int32_t {
    Unspecified = 0, ///< None in particular.
    Software = 1,    ///< A software renderer.
    Native = 2,      ///< The platform's own implementation.
};

/// How much an implementation switch tells the user. This build switches nothing, so no level is
/// defined yet; the type keeps applyImplentationSwitch()'s signature stable for hosts.
/// @since 1.0
enum OpenglImplSwitchDetailLevel : std::int32_t {};

} // namespace Norvane::App

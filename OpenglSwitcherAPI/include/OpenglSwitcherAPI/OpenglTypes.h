#pragma once

#include <cstdint>

namespace Norvane::App {

// The result of InitializeOpengl(): it returns only Success; every failure is thrown.
enum OpenglStatus : std::int32_t {
    Success = 0,
};

// Why OpenGL cannot be used, as OpenglErrorDialog explains it.
enum CauseOfFailure : std::int32_t {
    ObsoleteDriver = 0,
    UnsupportedOpenglVersion = 1,
    DamagedRenderer = 2,
    ProblematicDriver = 3,
    UnknownOpenglError = 4,
};

// How strictly the application treats OpenGL problems. Only equality with Strict is ever tested:
// every other value behaves as Tolerant.
enum InitializationStrategy : std::int32_t {
    Tolerant = 0,
    Strict = 1,
};

enum OpenglImplementation : std::int32_t {
    Unspecified = 0,
    Software = 1,
    Native = 2,
};

// How much an implementation switch tells the user. This build switches nothing, so no level is
// defined yet; the type keeps applyImplentationSwitch()'s signature stable for hosts.
enum OpenglImplSwitchDetailLevel : std::int32_t {};

} // namespace Norvane::App

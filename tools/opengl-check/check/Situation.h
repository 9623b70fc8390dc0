// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

namespace OpenglCheck {

// What a run of the check met, as its conclusion names it. Each has one stable key, which the
// JSON report and its schema carry, so that a pipeline can group reports by it.
enum class Situation {
    Passed,
    Blocked,
    Environment, // a variable forces the version, the driver or software rendering
    RemoteSession,
    Sandbox,               // a sandbox without the GL extension for the host's driver
    SandboxNoGpu,          // a sandbox that was given no GPU device
    SoftwareOffload,       // software rendering while another GPU could render
    OffloadUnavailable,    // offload asked for, and the GPU's OpenGL library is not there
    SoftwareDriverMissing, // software rendering beside a GPU whose OpenGL driver is missing
    DriverLoadFailed,      // the driver loader said why it could not load the GPU's driver
    SoftwareNoKernelDriver,
    SoftwareNoGpu,
    VirtualGpu,            // a virtual machine's display adapter without 3D
    Version,               // the driver offers too low a version
    SoftwareVersion,       // too low a version, and from a software rasteriser
    MissingGlx,            // the X server has no GLX, and Qt's integration needs it
    NoDisplay,             // no display at all: the check ran offscreen
    DisplayUnavailable,    // the named display cannot be opened
    DisplayNotAnswering,   // the named display accepts, and never answers
    NoContext,             // a display, and no OpenGL context on it
    SandboxNoDevice,       // a sandbox whose GPUs show in sysfs, without /dev/dri
    ContainerNoDevice,     // a container whose GPUs show in sysfs, without /dev/dri
    Wsl,                   // Windows' Subsystem for Linux, whose GPU is Windows' driver's
    DisplayDepth,          // the display's depth or visuals rule OpenGL out
    WaylandOnXcb,          // a Wayland session without X11, and Qt asked for X11 (xcb)
    DisplayRefused,        // the X server refuses this user (no authorisation)
    PlatformWithoutWindow, // a platform plugin forced that shows no window, or takes the screen
    Failed,
    Error,
};

// "passed", "software-offload", ...
QString situationKey(Situation situation);

// Every key, in the order of the enumeration.
QStringList situationKeys();

} // namespace OpenglCheck

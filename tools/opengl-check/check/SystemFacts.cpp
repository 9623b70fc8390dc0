// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SystemFacts.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSysInfo>

#include <algorithm>

namespace OpenglCheck {

namespace {

// Variables read by Mesa, libglvnd, the NVIDIA driver, the dynamic loader and Qt's platform
// plugins that change which OpenGL implementation, version or platform a process gets.
const char* const openglPrefixes[] = {"__NV_",   "MESA_",           "LIBGL_",      "GALLIUM_",  "LP_",
                                      "__GLX_",  "__GL_",           "__EGL_",      "EGL_",      "DRI_",
                                      "QT_QPA_", "QT_XCB_",         "QT_WAYLAND_", "QT_OPENGL", "QT_ANGLE_",
                                      "QSG_RHI", "QT_QUICK_BACKEND"};
// These are compared whole, unlike the prefixes above: LD_PRELOAD matches, a longer name that
// begins with it does not.
const char* const openglNames[] = {"LD_LIBRARY_PATH", "LD_PRELOAD", "vblank_mode", "XDG_SESSION_TYPE"};

// The comparison is case-sensitive. A prefix without a trailing underscore also matches as a
// complete name, so QT_OPENGL itself counts as well as any name that extends it.
bool changesOpengl(const QString& name)
{
    for (const char* prefix : openglPrefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    for (const char* exact : openglNames)
        if (name == QLatin1String(exact))
            return true;
    return false;
}

// Nothing sets this back to false, and it is read while the facts are collected, so the mark has
// to come before the collection it should affect.
bool platformChosenByTool = false;

} // namespace

void markPlatformChosenByTool()
{
    platformChosenByTool = true;
}

SystemFacts collectSystemFacts()
{
    // The facts that need no GUI come first; qtPlatform is then overwritten, since QT_QPA_PLATFORM
    // holds only what was asked for. Without an application object it ends up empty, even when
    // that variable is set.
    SystemFacts facts = collectSystemFactsWithoutGui();
    facts.qtPlatform = qGuiApp ? QGuiApplication::platformName() : QString();
    // Without a visible display or a primary screen, screenDepth stays unset rather than 0.
    if (qGuiApp && hasVisibleDisplay())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            facts.screenDepth = screen->depth();
    return facts;
}

SystemFacts collectSystemFactsWithoutGui()
{
    SystemFacts facts;
    facts.qtRuntimeVersion = QString::fromLatin1(qVersion());
    facts.qtBuildVersion = QStringLiteral(QT_VERSION_STR);
    facts.os = QSysInfo::prettyProductName();
    facts.kernel = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    facts.cpuArchitecture = QSysInfo::currentCpuArchitecture();
    facts.qtPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.display = qEnvironmentVariable("DISPLAY");
    facts.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList names = environment.keys();
    // Sorting gives the list a fixed order; by character code, vblank_mode comes after the
    // upper-case names.
    std::sort(names.begin(), names.end());
    facts.qtPlatformChosenByTool = platformChosenByTool;
    // Only the exact name is left out when the tool chose the platform: other QT_QPA_ variables
    // are still listed, and qtPlatform above still holds the tool's value.
    for (const QString& name : names)
        if (changesOpengl(name) && !(platformChosenByTool && name == QLatin1String("QT_QPA_PLATFORM")))
            facts.openglEnvironment.append({name, environment.value(name)});
    return facts;
}

bool hasVisibleDisplay()
{
    const QString platform = qGuiApp ? QGuiApplication::platformName() : QString();
    // The prefix test covers minimalegl as well as minimal; an empty name, as without an
    // application object, counts as not visible.
    return !platform.isEmpty() && platform != QLatin1String("offscreen") &&
           !platform.startsWith(QLatin1String("minimal"));
}

} // namespace OpenglCheck

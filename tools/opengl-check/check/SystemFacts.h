// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace OpenglCheck {

// What of this machine and this process explains which OpenGL the probe gets.
struct SystemFacts
{
    QString qtRuntimeVersion; // qVersion()
    QString qtBuildVersion;   // QT_VERSION_STR
    QString os;               // QSysInfo::prettyProductName()
    QString kernel;           // type and version
    QString cpuArchitecture;
    QString qtPlatform;                  // the platform plugin in use; empty without a GUI
    bool qtPlatformChosenByTool = false; // offscreen, by the tool, as no display was named
    QString sessionType;                 // XDG_SESSION_TYPE
    QString display;                     // DISPLAY
    QString waylandDisplay;
    std::optional<int> screenDepth; // the primary screen's depth in bits, where Qt opened a display
    // Every set variable that changes what OpenGL a process gets (MESA_*, LIBGL_*, QT_OPENGL, ...),
    // by name.
    QList<QPair<QString, QString>> openglEnvironment;
};

SystemFacts collectSystemFacts();

// The tool set QT_QPA_PLATFORM itself: it is then not the user's, and not listed among the
// user's variables.
void markPlatformChosenByTool();

// The same without asking Qt for its platform: for a process whose QApplication is not (yet)
// made, or is being made on another thread. qtPlatform is then the one QT_QPA_PLATFORM asks for.
SystemFacts collectSystemFactsWithoutGui();

// Whether a person can see a window here: not on the offscreen or minimal platforms.
bool hasVisibleDisplay();

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "DeviceNodes.h"
#include "GpuFacts.h"
#include "Situation.h"
#include "Trials.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace OpenglCheck {

// What a run found that explains its outcome, as the conclusion needs it.
struct ConclusionFacts
{
    // The display could not be opened, or did not answer: the check did not run.
    enum class Display { Opened, CannotOpen, NoAnswer } display = Display::Opened;
    QString displayName;        // DISPLAY
    QString waylandDisplayName; // WAYLAND_DISPLAY
    bool finished = true;       // false: an exception other than the check's own ended it
    QString error;              // what that exception said
    bool passed = false;

    bool probeAnswered = false;
    bool probeFixed = false; // --probe-version or --probe-renderer answered: no driver was asked
    QString probeError;
    int majorVersion = 0;
    int minorVersion = 0;
    QString renderer;
    bool softwareRendering = false;
    QString coreProfileVersion; // the highest core profile the driver offers, where it says
    std::optional<bool> directRendering;
    std::optional<int> contextGpu; // index into gpus

    bool strict = false;
    QString listSource; // where the Strict check's entries came from: "cache", "fallback", "none"
    bool downloadTaken = false;
    QString downloadText;             // what became of the download, in words
    QString listAge;                  // the cache's age, "3 days old"; empty without one
    QString settingsSetAside;         // where an unreadable settings file was put aside; empty when none was
    QString settingsOriginal;         // under --read-only: the customer's file, of which a copy was read
    std::optional<QString> blockedBy; // the block-list entry that matched
    int blockedLine = 0;
    QString blockListPath;

    QList<GpuDevice> gpus;
    QString remoteSession; // "ssh", "vnc", "rdp" or empty
    QString sandbox;       // "flatpak", "snap" or empty
    QString sandboxApp;
    QString container; // "docker", "podman", ... outside a sandbox; empty when none shows
    bool wsl = false;
    DeviceNodes devices;                        // /dev/dri's render nodes, /dev/dxg
    QList<QPair<QString, QString>> environment; // the set OpenGL variables, by name

    QString qtPlatform;                  // the platform plugin in use
    bool qtPlatformChosenByTool = false; // offscreen, as no display was named
    QString glIntegration;               // Qt's xcb integration: "xcb_glx", "xcb_egl", "none" or empty
    std::optional<bool> xServerHasGlx;
    std::optional<bool> xwayland;   // the X server is Xwayland; empty off X11
    QStringList driverLoaderLines;  // what the drivers' loaders wrote while the probe ran
    QStringList glxVendors;         // libGLX_<vendor>.so.0 found: "mesa", "nvidia"
    QStringList mesaDrivers;        // Mesa drivers found for the GPUs: "radeonsi"
    QStringList missingMesaDrivers; // the ones the GPUs need that were not found
    QStringList driDirectories;     // where Mesa's drivers were looked for
    std::optional<int> screenDepth; // the display's depth in bits, where Qt opened one

    // The candidate steps tried in child processes of the tool, in their order; empty when none
    // was (--no-try, a run that needs none, or one that cannot start another process).
    QList<TrialResult> trials;
    bool trialsRun = false;
};

// One sentence in plain words on why the run ended as it did, and the next thing to try.
struct Conclusion
{
    Situation situation = Situation::Failed;
    QString sentence;
    QString nextStep;
    QStringList tryVariables;   // NAME=VALUE to start the application with
    QStringList unsetVariables; // names to remove from its environment
    // Whether the next step was tried and made things better (then nextStep says what it reached),
    // or is one that was not tried: a package, a setting of the machine, or trials turned off.
    NextStepTrial trial = NextStepTrial::NothingToTry;
};

// The conclusion from the facts and, where trials ran, from what they reached: a step that was
// tried and made nothing better is not given, and a variable is blamed only where removing it helped.
Conclusion conclude(const ConclusionFacts& facts);

// The steps worth trying before the conclusion gives them (at most maxTrials): none for a run that
// passed on a GPU. Each is an environment change that a child process of the tool can try.
QList<TrialStep> candidateSteps(const ConclusionFacts& facts);

// Whether the run is one whose advice is tried: it failed, or rendered in software beside a GPU
// (not a display that never answers: each trial would wait as long).
bool needsTrials(const ConclusionFacts& facts);

// Of the variables that are set, those that force an OpenGL version or a driver, as NAME=VALUE;
// the offload variables are requests to render on a GPU, not among them.
QStringList forcingVariables(const QList<QPair<QString, QString>>& environment);

} // namespace OpenglCheck

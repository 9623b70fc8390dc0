// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "EglPlatforms.h"
#include "Trials.h"

#include <QList>

#include <optional>

namespace OpenglCheck {

// Tries each step in a child process of this same program: "check --json --no-try" on a settings
// file and data location of its own in a temporary directory, so that it touches no file of the
// user's, with the environment changed as the step says. Each child has trialSeconds, all of them
// allTrialsSeconds; one that overruns is killed. Each child leads a process group of its own,
// killed with all that it forked when the child's time is up or it ends, and when SIGTERM, SIGINT
// or SIGHUP ends the tool (SignalCleanup, which also removes the child's directory then); the
// child dies with the tool even when the tool is SIGKILLed. Its standard error goes nowhere, its
// report is read up to a bound.
QList<TrialResult> runTrials(const QList<TrialStep>& steps, int budgetMilliseconds = allTrialsSeconds * 1000);

// EGL's state on each platform, asked in a child process of the tool ("check --egl-platforms"),
// for at most trialSeconds: a driver that crashes there ends only the child. Empty when the child
// could not tell.
std::optional<QList<EglPlatformState>> eglPlatformsOfChild();

} // namespace OpenglCheck

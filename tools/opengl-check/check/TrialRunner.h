// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Trials.h"

#include <QList>

namespace OpenglCheck {

// Tries each step in a child process of this same program: "check --json --no-try" on a settings
// file and data location of its own in a temporary directory, so that it touches no file of the
// user's, with the environment changed as the step says. Each child has trialSeconds, all of them
// allTrialsSeconds; one that overruns is killed. Its standard error goes nowhere, its report is
// read up to a bound.
QList<TrialResult> runTrials(const QList<TrialStep>& steps);

} // namespace OpenglCheck

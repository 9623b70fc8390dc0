// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

namespace OpenglCheck {

// At most this many candidate steps are tried, each for at most trialSeconds, all of them for at
// most allTrialsSeconds.
constexpr int maxTrials = 4;
constexpr int trialSeconds = 3;
constexpr int allTrialsSeconds = 8;

// One change of the environment that the conclusion may advise: variables set (NAME=VALUE) and
// variables removed.
struct TrialStep
{
    QStringList set;
    QStringList unset;

    friend bool operator==(const TrialStep& a, const TrialStep& b)
    {
        return a.set == b.set && a.unset == b.unset;
    }
};

// "with A=1 B=2, without C": how the report names a step.
QString stepText(const TrialStep& step);

// What a run of the tool with that change reached.
struct TrialResult
{
    TrialStep step;
    // "success", "failed", "error" (the check did not finish, or the display failed it),
    // "timed-out", "crashed" or "not-started"
    QString outcome;
    QString renderer; // the renderer the probe reached; empty without one
    bool softwareRendering = false;
    QString situation;  // the child's own conclusion
    double seconds = 0; // how long it ran
};

enum class NextStepTrial { NothingToTry, Tried, NotTried };

// "tried", "not-tried", "nothing-to-try"
QString nextStepTrialKey(NextStepTrial trial);

} // namespace OpenglCheck

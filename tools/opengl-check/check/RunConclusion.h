// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "CheckRun.h"
#include "Conclusion.h"
#include "ContextDevice.h"

namespace OpenglCheck {

// The device behind the run's context; empty when the probe did not answer.
std::optional<ContextDevice> contextDeviceOf(const CheckRun& run);

// "40 s old", "3 days old": a file's age as the report says it.
QString ageText(qint64 seconds);

// What the conclusion weighs, taken from a run.
ConclusionFacts conclusionFacts(const CheckRun& run);

} // namespace OpenglCheck

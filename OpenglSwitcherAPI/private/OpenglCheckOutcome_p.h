// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

// The record behind OpenglCheckOutcome, which only the check builds. Not installed.

#include "BlockListStep_p.h"

#include <OpenglSwitcherAPI/OpenglCheckOutcome.h>

#include <optional>
#include <string>

namespace Norvane::App::detail {

struct OpenglCheckOutcomeData
{
    InitializationStrategy strategy = Tolerant;
    bool passed = false;
    std::string failureReason;
    int failureCount = 0;
    OpenglCheckOutcome::Probe probe = OpenglCheckOutcome::Probe::Supported;
    std::optional<int> openglVersion;
    bool noticeShown = false;
    std::optional<BlockList::BlockListOutcome> blockList; // only under Strict
};

// The cause that the dialog should explain for a failed check; empty for a passed one.
std::optional<CauseOfFailure> causeOfFailure(const OpenglCheckOutcomeData& data);

struct OpenglCheckOutcomeAccess
{
    static OpenglCheckOutcome make(OpenglCheckOutcomeData data);
    // The record itself, for the tests of the block-list step (inline: nothing is exported for
    // it); null for an outcome that describes no check.
    static const OpenglCheckOutcomeData* record(const OpenglCheckOutcome& outcome) { return outcome.d.get(); }
};

} // namespace Norvane::App::detail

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

// The block-list step's own values as the outcome shows them, from the table of their keys. Not
// installed.

#include "BlockListStep_p.h"

#include <OpenglSwitcherAPI/OpenglCheckOutcome.h>

namespace Norvane::App::detail {

OpenglCheckOutcome::DownloadVerdict publicVerdict(BlockList::AnswerVerdict verdict);
OpenglCheckOutcome::ListSource publicSource(BlockList::BlockListOutcome::Source source);
OpenglCheckOutcome::DownloadRoute publicRoute(BlockList::DownloadRoute::Kind kind);

} // namespace Norvane::App::detail

#pragma once

// A diagnostic seam: opengl-check reports the block list that the check itself read and matched,
// not a second reading that a concurrent start may already have replaced. Not installed.

#include "BlockListStep_p.h"

#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

#include <functional>

namespace Norvane::App::diagnostics {

using BlockListObserver = std::function<void(const detail::BlockListOutcome&)>;

// Every Strict check hands the outcome of its block-list step to the observer, on the check's
// thread, before it logs or returns. An empty observer removes it. Returns the one it replaces.
OPENGLSWITCHERAPI_EXPORT BlockListObserver setBlockListObserver(BlockListObserver observer);

void notifyBlockListObserver(const detail::BlockListOutcome& outcome);

} // namespace Norvane::App::diagnostics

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

// What a report of the check names beside the outcome, as the library sees it: the list's URL,
// the server's base URL in use, the cache file (named, nothing created) and a verdict's name.
OPENGLSWITCHERAPI_EXPORT QString blockListUrl();
OPENGLSWITCHERAPI_EXPORT QString blockListServerBase();
OPENGLSWITCHERAPI_EXPORT QString blockListCacheFile();
OPENGLSWITCHERAPI_EXPORT QString answerVerdictText(detail::AnswerVerdict verdict);

void notifyBlockListObserver(const detail::BlockListOutcome& outcome);

} // namespace Norvane::App::diagnostics

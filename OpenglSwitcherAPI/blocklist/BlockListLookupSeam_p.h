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

// A test seam: a resolver that never answers (or answers what a test wants) for the checks of
// this process, without a name lookup that leaves the machine. Not installed.
//
// It reaches the lookups of the shared library, those of InitializeOpengl and StartOpenglCheck.
// A test that also links the block-list code itself has a second copy of the resolver, which
// this does not replace.

#include "BlockListHostNameLookup_p.h"

#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

namespace Norvane::App::diagnostics {

// Replaces the resolver for the lookups started after it; an empty function restores the
// system's. Returns the one it replaces.
OPENGLSWITCHERAPI_EXPORT detail::HostNameLookupFunction
setHostNameLookup(detail::HostNameLookupFunction lookup);

} // namespace Norvane::App::diagnostics

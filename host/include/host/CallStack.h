// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace Norvane {

/// The calling thread's current call stack, one frame a line: the function from the dynamic symbol
/// table, the module, and the offset and build-id that resolve the line offline (see docs/host-guide.md).
/// @since 1.0
NORVANEHOST_EXPORT std::string GetCallStack();

/// A copy of the exception whose message carries the call stack of the place that raised it.
/// \code
/// throw boost::enable_error_info(Norvane::AddStack(std::runtime_error("no settings file")));
/// \endcode
/// @since 1.0
template <class E, class = std::enable_if_t<std::is_base_of_v<std::logic_error, E> ||
                                            std::is_base_of_v<std::runtime_error, E>>>
const E AddStack(const E& e)
{
    return E(std::string(e.what()) + '\n' + GetCallStack());
}

} // namespace Norvane

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/CallStack.h>

// gcc's libbacktrace reads the binary's own debug information: frames come with function names
// and file:line, without running an external addr2line.
#define BOOST_STACKTRACE_USE_BACKTRACE
#include <boost/stacktrace.hpp>

namespace Norvane {

std::string GetCallStack()
{
    // Skip this function's own frame: the stack starts at its caller.
    return boost::stacktrace::to_string(boost::stacktrace::stacktrace(1, static_cast<std::size_t>(-1)));
}

} // namespace Norvane

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace OpenglCheck {

namespace {

// Runs from exit(), before stdio flushes its streams: whatever is still buffered is written here,
// where a failure can still change the exit status.
void failWhenOutputWasLost()
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return;
    if (error != 0)
        std::fprintf(stderr, "opengl-check: cannot write to standard output (%s)\n", std::strerror(error));
    else
        std::fprintf(stderr, "opengl-check: cannot write to standard output\n");
    std::fflush(stderr);
    ::_exit(3);
}

} // namespace

void guardStandardStreams()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() returns the lowest free number, which is this one: the lower ones are open.
        const int held = ::open("/dev/null", O_RDONLY);
        if (held != descriptor) {
            if (held >= 0)
                ::close(held);
            // Nothing can be said where stderr may be the missing one; a tool that cannot keep its
            // descriptors apart must not run.
            ::_exit(3);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::atexit(failWhenOutputWasLost);
}

} // namespace OpenglCheck

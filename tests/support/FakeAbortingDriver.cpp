// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// A stand-in for a GL driver (a glvnd GLX vendor library, libGLX_fake.so.0, which libGL loads for
// __GLX_VENDOR_LIBRARY_NAME=fake) that fails as a broken driver does: it prints its assertion, a
// loader's line and last words without a line feed to standard error, and aborts while it is
// loaded.

#include <cstdlib>
#include <unistd.h>

namespace {

const char lastWords[] = "fake_dri.c:42: fake_screen_init: Assertion `screen->fd >= 0' failed.\n"
                         "MESA-LOADER: fake driver, a loader's line among its last words\n"
                         "no line feed at the end";

__attribute__((constructor)) void failOnLoad()
{
    // write(), not stdio: a driver's message reaches descriptor 2 unbuffered.
    [[maybe_unused]] const ssize_t written = ::write(2, lastWords, sizeof lastWords - 1);
    std::abort();
}

} // namespace

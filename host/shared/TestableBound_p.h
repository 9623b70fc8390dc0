// SPDX-FileCopyrightText: 2027 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the NorvaneHost API. It exists purely as an implementation detail. This
// header file may change from version to version without notice, or even be removed.
//
// We mean it.

// The waits that a test must sit out in full when it shows what happens past them (a silent
// display, a silent server, a held lock) made short for the suite. Only a build configured with
// -DOPENGLSWITCHER_TEST_BOUNDS=ON (scripts/test's builds; never a release build or a package)
// reads OPENGLSWITCHER_TEST_BOUNDS, "name=milliseconds" pairs split by commas, e.g.
// "probe=1000,display=1000". Every other build compiles the real bound in and reads nothing.
// The variable only ever shortens a bound: a value that is not a whole number of milliseconds
// from 1 to the real bound leaves the bound as it is.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Norvane::detail {

inline std::chrono::milliseconds testableBound([[maybe_unused]] const char* name,
                                               std::chrono::milliseconds real)
{
#ifdef OPENGLSWITCHER_TEST_BOUNDS
    const char* pairs = std::getenv("OPENGLSWITCHER_TEST_BOUNDS");
    const std::size_t nameLength = std::strlen(name);
    while (pairs && *pairs) {
        const char* end = std::strchr(pairs, ',');
        if (!end)
            end = pairs + std::strlen(pairs);
        if (std::size_t(end - pairs) > nameLength + 1 && std::strncmp(pairs, name, nameLength) == 0 &&
            pairs[nameLength] == '=') {
            long long milliseconds = 0;
            const char* digit = pairs + nameLength + 1;
            for (; digit < end && *digit >= '0' && *digit <= '9' && milliseconds <= real.count(); ++digit)
                milliseconds = milliseconds * 10 + (*digit - '0');
            if (digit == end && milliseconds >= 1 && milliseconds <= real.count())
                return std::chrono::milliseconds(milliseconds);
            return real;
        }
        pairs = *end ? end + 1 : end;
    }
#endif
    return real;
}

// How a bound reads in a message: whole seconds as "10 s", anything else in milliseconds.
// (snprintf rather than std::to_string, whose digit table a library would export as a weak symbol.)
inline std::string boundText(std::chrono::milliseconds bound)
{
    char text[32];
    const long long count = bound.count();
    if (count % 1000 == 0)
        std::snprintf(text, sizeof text, "%lld s", count / 1000);
    else
        std::snprintf(text, sizeof text, "%lld ms", count);
    return text;
}

} // namespace Norvane::detail

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <OpenglSwitcherAPI/OpenglInitializer.h>

// Converts a value-initialized OpenglStatus to the exit code, compiling only from C++17 onwards.
static_assert(__cplusplus >= 201703L, "the package's targets raise the standard to C++17");

int main()
{
    return Norvane::App::OpenglStatus{};
}

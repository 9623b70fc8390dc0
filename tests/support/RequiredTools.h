// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>
#include <QtTest>

// Whether the build asked for every tool that scripts/bootstrap installs
// (-DOPENGLSWITCHER_REQUIRE_ALL_TOOLS=ON, as scripts/test configures its builds), which the tests'
// environment carries as OPENGLSWITCHER_REQUIRE_ALL_TOOLS=1.
inline bool allToolsRequired()
{
    return qEnvironmentVariableIntValue("OPENGLSWITCHER_REQUIRE_ALL_TOOLS") == 1;
}

// For a test that needs such a tool (Xvfb, a display, openssl(1), ...): skips, naming what is
// missing, on a machine that lacks it; fails where every tool is required, so that CI cannot pass
// having tested less. What no machine of ours can be made to have (root's rights, an IPv6
// loopback) stays a plain QSKIP.
#define QSKIP_MISSING_TOOL(reason)                                                                           \
    do {                                                                                                     \
        if (allToolsRequired())                                                                              \
            QFAIL(reason);                                                                                   \
        QSKIP(reason);                                                                                       \
    } while (false)

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# The tools that scripts/bootstrap installs for the gates (Weston, valgrind, reuse, jsonschema,
# ...). Where one is missing, the gate that needs it is left out, and the configuration says so;
# with -DOPENGLSWITCHER_REQUIRE_ALL_TOOLS=ON, as scripts/test configures its builds, the
# configuration fails instead, so that no machine passes CI having tested less. The tests'
# environment then carries OPENGLSWITCHER_REQUIRE_ALL_TOOLS=1, and a test that finds such a tool
# (or the display) missing when it runs fails instead of skipping (tests/support/RequiredTools.h).
# Only what no machine of ours can be made to have (root's rights, an apt mirror) stays a skip.
option(OPENGLSWITCHER_REQUIRE_ALL_TOOLS
    "Fail where a tool that scripts/bootstrap installs is missing, instead of leaving its gate out" OFF)

# openglswitcher_missing_tool(TOOL WHAT): TOOL is not there, so WHAT is left out.
function(openglswitcher_missing_tool tool what)
    if(OPENGLSWITCHER_REQUIRE_ALL_TOOLS)
        message(FATAL_ERROR "${tool} not found, which ${what} needs (scripts/bootstrap installs it; "
                            "OPENGLSWITCHER_REQUIRE_ALL_TOOLS is ON)")
    endif()
    message(STATUS "${tool} not found: ${what} left out")
endfunction()

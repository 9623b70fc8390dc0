# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# The ABI of both shared libraries against the baselines in abi/ (libabigail): the test
# abi_compatible, and the target abi_baseline that writes the baselines afresh. The baselines come
# from the debug information of a RelWithDebInfo or Debug build, so neither is set up otherwise.
if(OPENGLSWITCHER_SANITIZE OR NOT CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
    return()
endif()
find_program(ABIDW_EXECUTABLE abidw)
find_program(ABIDIFF_EXECUTABLE abidiff)
if(NOT ABIDW_EXECUTABLE OR NOT ABIDIFF_EXECUTABLE)
    openglswitcher_missing_tool("abidw and abidiff (abigail-tools)" "the ABI check against abi/")
    return()
endif()

set(abi_headers
    "${PROJECT_SOURCE_DIR}/OpenglSwitcherAPI/include\;${PROJECT_BINARY_DIR}/OpenglSwitcherAPI/include\;${PROJECT_SOURCE_DIR}/host/include\;${PROJECT_BINARY_DIR}/host/include")
set(abi_commands)
foreach(library OpenglSwitcherAPI NorvaneHost)
    set(arguments -DLIBRARY=$<TARGET_FILE:${library}>
        -DBASELINE=${PROJECT_SOURCE_DIR}/abi/lib${library}${OPENGLSWITCHER_SUFFIX}.abi
        -DHEADERS=${abi_headers} -DSUPPRESSIONS=${PROJECT_SOURCE_DIR}/abi/suppressions.abignore
        -DABIDW=${ABIDW_EXECUTABLE} -DABIDIFF=${ABIDIFF_EXECUTABLE})
    list(APPEND abi_commands COMMAND ${CMAKE_COMMAND} -DMODE=baseline ${arguments} -P ${PROJECT_SOURCE_DIR}/cmake/abi.cmake)
    if(BUILD_TESTING)
        add_test(NAME abi_compatible_${library}
            COMMAND ${CMAKE_COMMAND} -DMODE=check ${arguments} -P ${PROJECT_SOURCE_DIR}/cmake/abi.cmake)
    endif()
endforeach()
add_custom_target(abi_baseline ${abi_commands}
    DEPENDS OpenglSwitcherAPI NorvaneHost
    COMMENT "Writing the ABI baselines in abi/"
    VERBATIM)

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

# The baselines in abi/ are compared only by the abidw that wrote them (abi/abidw-version): with
# another (another Debian release's libabigail), the test abi_baseline_build first writes baselines
# of its own, from a build of the commit that last changed abi/ (OPENGLSWITCHER_ABI_BASELINE_SOURCE,
# a tree of it, or else Git's), with this compiler, Qt and Boost.
set(OPENGLSWITCHER_ABI_BASELINE_SOURCE "" CACHE PATH
    "A source tree of the commit that wrote abi/, for an abidw other than the one that wrote it")
execute_process(COMMAND ${ABIDW_EXECUTABLE} --version OUTPUT_VARIABLE abidw_version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCH "[0-9]+\\.[0-9]+(\\.[0-9]+)?" abidw_version "${abidw_version}")
file(STRINGS ${PROJECT_SOURCE_DIR}/abi/abidw-version abi_written_by LIMIT_COUNT 1)
set(abi_baseline_dir ${PROJECT_SOURCE_DIR}/abi)
if(NOT abidw_version VERSION_EQUAL abi_written_by)
    set(abi_baseline_dir ${PROJECT_BINARY_DIR}/abi-baseline)
    find_program(GIT_EXECUTABLE git)
    if(BUILD_TESTING)
        add_test(NAME abi_baseline_build
            COMMAND ${CMAKE_COMMAND} -DSOURCE=${OPENGLSWITCHER_ABI_BASELINE_SOURCE} -DGIT_SOURCE=${PROJECT_SOURCE_DIR}
                -DGIT=${GIT_EXECUTABLE} -DWORK=${abi_baseline_dir} -DGENERATOR=${CMAKE_GENERATOR}
                -DBUILD_TYPE=${CMAKE_BUILD_TYPE} -DCXX=${CMAKE_CXX_COMPILER} -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                -DQT_MAJOR=${OPENGLSWITCHER_QT_MAJOR} -DSUFFIX=${OPENGLSWITCHER_SUFFIX}
                -DSUPPRESSIONS=${PROJECT_SOURCE_DIR}/abi/suppressions.abignore -DABIDW=${ABIDW_EXECUTABLE}
                -DABIDIFF=${ABIDIFF_EXECUTABLE} -DWANTED=${abi_written_by} -DHAVE=${abidw_version}
                -P ${PROJECT_SOURCE_DIR}/cmake/abi-baseline-build.cmake)
        set_tests_properties(abi_baseline_build PROPERTIES FIXTURES_SETUP abi_baseline TIMEOUT 900)
    endif()
endif()

set(abi_headers
    "${PROJECT_SOURCE_DIR}/OpenglSwitcherAPI/include\;${PROJECT_BINARY_DIR}/OpenglSwitcherAPI/include\;${PROJECT_SOURCE_DIR}/host/include\;${PROJECT_BINARY_DIR}/host/include")
set(abi_commands)
foreach(library OpenglSwitcherAPI NorvaneHost)
    set(arguments -DLIBRARY=$<TARGET_FILE:${library}>
        -DHEADERS=${abi_headers} -DSUPPRESSIONS=${PROJECT_SOURCE_DIR}/abi/suppressions.abignore
        -DABIDW=${ABIDW_EXECUTABLE} -DABIDIFF=${ABIDIFF_EXECUTABLE})
    list(APPEND abi_commands COMMAND ${CMAKE_COMMAND} -DMODE=baseline ${arguments}
        -DBASELINE=${PROJECT_SOURCE_DIR}/abi/lib${library}${OPENGLSWITCHER_SUFFIX}.abi
        -P ${PROJECT_SOURCE_DIR}/cmake/abi.cmake)
    if(BUILD_TESTING)
        add_test(NAME abi_compatible_${library}
            COMMAND ${CMAKE_COMMAND} -DMODE=check ${arguments}
                -DBASELINE=${abi_baseline_dir}/lib${library}${OPENGLSWITCHER_SUFFIX}.abi
                -P ${PROJECT_SOURCE_DIR}/cmake/abi.cmake)
        if(TEST abi_baseline_build)
            set_tests_properties(abi_compatible_${library} PROPERTIES FIXTURES_REQUIRED abi_baseline)
        endif()
    endif()
endforeach()
add_custom_target(abi_baseline ${abi_commands}
    DEPENDS OpenglSwitcherAPI NorvaneHost
    COMMENT "Writing the ABI baselines in abi/"
    VERBATIM)

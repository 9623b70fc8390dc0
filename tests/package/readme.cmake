# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Runs the "Build and install" blocks of docs/packaging.md as written: the plain CMake commands into a fresh
# build directory and prefix, then the pkg-config command line against that prefix, and the
# program it built. Only the prefix and the build directory are moved under WORK_DIR.
# Arguments: -DSOURCE_DIR= -DWORK_DIR=
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(READ ${SOURCE_DIR}/docs/packaging.md readme)
function(readme_block marker out)
    string(FIND "${readme}" "<!-- ${marker}:" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "docs/packaging.md has no block marked ${marker}")
    endif()
    string(SUBSTRING "${readme}" ${at} -1 rest)
    string(REGEX MATCH "```sh\n([^`]*)```" block "${rest}")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
readme_block(build-and-install build)
readme_block(pkg-config pkgconfig)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/app)
set(prefix ${WORK_DIR}/prefix)
foreach(block build pkgconfig)
    string(REPLACE "/opt/norvane" "${prefix}" ${block} "${${block}}")
endforeach()
string(REGEX REPLACE "(-B|--build|--install) build( |\n)" "\\1 ${WORK_DIR}/build\\2" build "${build}")
# The build runs in the source tree, as docs/packaging.md says; the program is built and run in a
# directory of its own, where examples/ is the tree's.
file(CREATE_LINK ${SOURCE_DIR}/examples ${WORK_DIR}/app/examples SYMBOLIC)
file(WRITE ${WORK_DIR}/build.sh "set -eux\n${build}")
file(WRITE ${WORK_DIR}/pkg-config.sh "set -eux\n${pkgconfig}")

# Through ccache where it is installed (CMake takes the launcher from the environment): this
# build is no package's, and a second run of the gate compiles nothing again. Without a base
# directory, so that the compiler sees the paths as written and the objects keep them.
find_program(CCACHE ccache)
if(CCACHE)
    set(ENV{CMAKE_C_COMPILER_LAUNCHER} ${CCACHE})
    set(ENV{CMAKE_CXX_COMPILER_LAUNCHER} ${CCACHE})
    unset(ENV{CCACHE_BASEDIR})
endif()
execute_process(COMMAND bash ${WORK_DIR}/build.sh WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the packaging guide's build-and-install commands failed (${result}):\n${out}\n${err}")
endif()
message(STATUS "the packaging guide's CMake commands built and installed into ${prefix}")
check_installed(${prefix} lib 5)

# Without a display and OpenGL the check fails, the dialog shows and closes: the program loaded
# the installed libraries through its rpath alone.
set(ENV{QT_QPA_PLATFORM} minimal)
unset(ENV{LD_LIBRARY_PATH})
unset(ENV{PKG_CONFIG_PATH})
execute_process(COMMAND bash ${WORK_DIR}/pkg-config.sh WORKING_DIRECTORY ${WORK_DIR}/app
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "the pkg-config block said:\n${out}${err}")
if(NOT out MATCHES "OpenGL initialization failed" OR NOT out MATCHES "dialog answered 1")
    message(FATAL_ERROR "the packaging guide's pkg-config command line did not build a program that runs (${result})")
endif()
message(STATUS "the packaging guide's pkg-config command line built host-app, which ran against the prefix")

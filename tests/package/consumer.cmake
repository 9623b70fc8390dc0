# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Installs the project into a fresh prefix, builds examples/host-app against the installed
# package, and runs it on a platform without OpenGL: the check fails and the dialog is shown and
# closed, in English and in two of the languages the library carries; then builds hosts that use
# openglswitcherapi_add_translations() against the same prefix.
# Arguments: -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DQT_MAJOR=5|6
#            [-DPREFIX= an existing prefix to use instead of installing] [-DSKIP_INSTALL=ON]
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

if(NOT PREFIX)
    file(REMOVE_RECURSE ${WORK_DIR})
    set(PREFIX ${WORK_DIR}/prefix)
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
endif()
check_installed(${PREFIX} lib ${QT_MAJOR})
build_and_run_host_app(${PREFIX} ${WORK_DIR}/build-qt${QT_MAJOR} ${QT_MAJOR} "")
include(${CMAKE_CURRENT_LIST_DIR}/translations-function.cmake)
check_translations_function(${PREFIX} ${WORK_DIR} ${QT_MAJOR})

# A host that asks for C++14: CMake's CXX_STANDARD 14 is raised to C++17 by the imported targets,
# and a compiler run with -std=c++14 and pkg-config's flags (where CMake's compile features cannot
# reach) stops at the first header with the reason, not deep in std::optional.
package_names(${QT_MAJOR})
set(cxx14_build ${WORK_DIR}/cxx14-host)
file(REMOVE_RECURSE ${cxx14_build})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package/cxx14-host -B ${cxx14_build} -G Ninja
    -DCMAKE_PREFIX_PATH=${PREFIX} -DPACKAGE=OpenglSwitcherAPI${suffix})
run(${CMAKE_COMMAND} --build ${cxx14_build})
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
execute_process(COMMAND bash -c "c++ -std=c++14 -fsyntax-only -fPIC \"$1\" $(pkg-config --cflags \"$2\")"
        bash ${SOURCE_DIR}/tests/package/cxx14-host/main.cpp OpenglSwitcherAPI${suffix}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(ENV{PKG_CONFIG_PATH} "")
if(result EQUAL 0 OR NOT "${out}${err}" MATCHES "OpenglSwitcherAPI needs C\\+\\+17 or later")
    message(FATAL_ERROR "a host compiled with -std=c++14 did not stop with the reason:\n${out}${err}")
endif()
message(STATUS "C++14 hosts: CXX_STANDARD 14 raised to C++17, -std=c++14 stopped with the reason")

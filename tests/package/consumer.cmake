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

# A host that asks for C++14: CXX_STANDARD 14 is raised to C++17 by the imported targets, and a
# forced -std=c++14 stops at the first header with the reason, not deep in std::optional.
package_names(${QT_MAJOR})
foreach(forced OFF ON)
    set(cxx14_build ${WORK_DIR}/cxx14-host-${forced})
    file(REMOVE_RECURSE ${cxx14_build})
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package/cxx14-host -B ${cxx14_build} -G Ninja
        -DCMAKE_PREFIX_PATH=${PREFIX} -DPACKAGE=OpenglSwitcherAPI${suffix} -DFORCE_CXX14=${forced})
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${cxx14_build}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT forced AND NOT result EQUAL 0)
        message(FATAL_ERROR "a host with CXX_STANDARD 14 was not raised to C++17:\n${out}${err}")
    endif()
    if(forced AND (result EQUAL 0 OR NOT "${out}${err}" MATCHES "OpenglSwitcherAPI needs C\\+\\+17 or later"))
        message(FATAL_ERROR "a host forced to -std=c++14 did not stop with the reason:\n${out}${err}")
    endif()
endforeach()
message(STATUS "C++14 hosts: CXX_STANDARD 14 raised to C++17, -std=c++14 stopped with the reason")

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

cmake_minimum_required(VERSION 3.25)
# Installs the Qt 5 and the Qt 6 build into one prefix, checks that neither replaced a file of the
# other, and builds and runs examples/host-app against each from there.
# Arguments: -DQT5_BUILD_DIR= -DQT6_BUILD_DIR= -DSOURCE_DIR= -DWORK_DIR=
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
foreach(build ${QT5_BUILD_DIR} ${QT6_BUILD_DIR})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${prefix}
        OUTPUT_VARIABLE out RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot install ${build}")
    endif()
    # A file that the other build installed already would show up as "Up-to-date" or be
    # replaced ("Installing" twice): each build's files are its own.
    string(REGEX MATCHALL "-- (Installing|Up-to-date): [^\n]+" lines "${out}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^-- [A-Za-z-]+: " "" file "${line}")
        if(file IN_LIST installed AND NOT IS_DIRECTORY ${file})
            message(FATAL_ERROR "both builds install ${file}")
        endif()
        list(APPEND installed ${file})
    endforeach()
endforeach()
foreach(qt_major 5 6)
    check_installed(${prefix} lib ${qt_major})
    build_and_run_host_app(${prefix} ${WORK_DIR}/build-qt${qt_major} ${qt_major} "")
endforeach()
foreach(tool opengl-check opengl-check-qt6)
    execute_process(COMMAND ${prefix}/bin/${tool} --version OUTPUT_VARIABLE out RESULT_VARIABLE result)
    # Each names its own program.
    if(NOT result EQUAL 0 OR NOT out MATCHES "^${tool} [0-9]")
        message(FATAL_ERROR "${tool} --version from the prefix failed (${result}): ${out}")
    endif()
endforeach()
message(STATUS "Qt 5 and Qt 6 builds install side by side; both consumers build and run")

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Runs inside a fresh Debian root where apt installed the packages: checks what they installed and
# builds and runs examples/host-app against /usr for each Qt major version.
# Arguments: -DSOURCE_DIR= -DQT_MAJORS=5;6 -DLIBDIR=lib/<multiarch>
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(qt_major IN LISTS QT_MAJORS)
    check_installed(/usr ${LIBDIR} ${qt_major})
    if(qt_major EQUAL 6)
        set(tool opengl-check-qt6)
    else()
        set(tool opengl-check)
    endif()
    # The tool names where its report schema is; that file and the manual page are there.
    execute_process(COMMAND /usr/bin/${tool} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
    string(REGEX MATCH "/usr/share/${tool}/opengl-check-report\\.schema\\.json" schema "${help}")
    if(NOT result EQUAL 0 OR NOT schema OR NOT EXISTS ${schema})
        message(FATAL_ERROR "${tool} --help names no installed schema (${result}):\n${help}")
    endif()
    if(NOT EXISTS /usr/share/man/man1/${tool}.1.gz)
        message(FATAL_ERROR "no manual page of ${tool}")
    endif()
    # The page and --version name this flavour's program; the page covers every command.
    execute_process(COMMAND /usr/bin/${tool} --version OUTPUT_VARIABLE version)
    execute_process(COMMAND zcat /usr/share/man/man1/${tool}.1.gz OUTPUT_VARIABLE page)
    if(NOT version MATCHES "^${tool} [0-9]" OR NOT page MATCHES "\n${tool} \\\\- "
            OR NOT page MATCHES "${tool} dialog" OR NOT page MATCHES "${tool} list lint"
            OR NOT page MATCHES "NORVANE_DOWNLOAD_SERVER" OR NOT page MATCHES "\\.SH FILES")
        message(FATAL_ERROR "${tool}: --version or the manual page does not name ${tool} and its commands:\n"
                            "${version}")
    endif()
    # pkg-config leaves the system directories out, as for any package in /usr.
    package_names(${qt_major})
    execute_process(COMMAND pkg-config --cflags --libs OpenglSwitcherAPI${suffix}
        OUTPUT_VARIABLE flags RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR flags MATCHES "-I/usr/include( |$)" OR flags MATCHES "-L/usr/${LIBDIR}( |$)"
            OR flags MATCHES "glog")
        message(FATAL_ERROR "pkg-config OpenglSwitcherAPI${suffix} (${result}): ${flags}")
    endif()
    build_and_run_host_app(/usr /work/build-qt${qt_major} ${qt_major} "")
    message(STATUS "in the root: Qt ${qt_major} packages installed, ${tool} finds its schema, host-app built and ran")
endforeach()
# With the documentation: the reference, the README and the changelog.
if(EXISTS /usr/share/doc/openglswitcherapi-doc/html/index.html)
    foreach(document README.md CHANGELOG.md)
        if(NOT EXISTS /usr/share/doc/openglswitcherapi-doc/${document}
                AND NOT EXISTS /usr/share/doc/openglswitcherapi-doc/${document}.gz)
            message(FATAL_ERROR "openglswitcherapi-doc ships no ${document}")
        endif()
    endforeach()
    message(STATUS "in the root: openglswitcherapi-doc has the reference, the README and the changelog")
endif()

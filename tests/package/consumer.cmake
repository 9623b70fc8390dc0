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

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# The API reference (target "reference", part of the build where Doxygen is there): HTML and a Qt
# help file (.qch) from the installed headers, with the CMake package's functions. Doxygen's
# warnings are errors, so a public name without documentation fails the build.
find_package(Doxygen QUIET)
find_program(QHELPGENERATOR_EXECUTABLE NAMES qhelpgenerator qhelpgenerator-qt5
    HINTS /usr/lib/qt5/bin /usr/lib/qt6/libexec /usr/lib/qt6/bin)
set(reference_default OFF)
# Where every tool is required it is built, and fails the configuration without them.
if((DOXYGEN_FOUND AND QHELPGENERATOR_EXECUTABLE) OR OPENGLSWITCHER_REQUIRE_ALL_TOOLS)
    set(reference_default ON)
endif()
option(OPENGLSWITCHER_BUILD_REFERENCE "Build the API reference (Doxygen and qhelpgenerator)" ${reference_default})
if(NOT OPENGLSWITCHER_BUILD_REFERENCE)
    return()
endif()
if(NOT DOXYGEN_FOUND OR NOT QHELPGENERATOR_EXECUTABLE)
    message(FATAL_ERROR "OPENGLSWITCHER_BUILD_REFERENCE needs doxygen and qhelpgenerator (qhelpgenerator-qt5)")
endif()

set(reference_dir ${PROJECT_BINARY_DIR}/reference)
file(GLOB reference_headers CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/OpenglSwitcherAPI/include/OpenglSwitcherAPI/*.h
    ${PROJECT_SOURCE_DIR}/host/include/host/*.h)
file(GLOB reference_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/reference/*.md
    ${PROJECT_SOURCE_DIR}/docs/reference/*.dox)
set(version_header ${PROJECT_BINARY_DIR}/OpenglSwitcherAPI/include/OpenglSwitcherAPI/OpenglSwitcherAPIVersion.h)
list(JOIN reference_headers " " reference_inputs)
list(JOIN reference_pages " " pages)
string(APPEND reference_inputs " ${version_header} ${pages}")
# Headers are named as a host includes them; everything else (the pages in docs/reference, their
# directories) relative to the tree, so no page, anchor or title carries the build machine's path.
set(reference_strip "${PROJECT_SOURCE_DIR}/OpenglSwitcherAPI/include ${PROJECT_SOURCE_DIR}/host/include ${PROJECT_BINARY_DIR}/OpenglSwitcherAPI/include ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}")
configure_file(${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)

add_custom_command(OUTPUT ${reference_dir}/html/index.html ${reference_dir}/OpenglSwitcherAPI.qch
           ${reference_dir}/OpenglSwitcherAPI.tags
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${reference_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${reference_dir}
    COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
    # Files of Doxygen's incremental runs; nothing reads them.
    COMMAND ${CMAKE_COMMAND} -E rm -f ${reference_dir}/html/index.qhp
    COMMAND ${CMAKE_COMMAND} -DTAGS=${reference_dir}/OpenglSwitcherAPI.tags
            -P ${PROJECT_SOURCE_DIR}/cmake/ReferenceTagFile.cmake
    DEPENDS ${reference_headers} ${reference_pages} ${version_header} ${PROJECT_BINARY_DIR}/Doxyfile
            ${PROJECT_SOURCE_DIR}/cmake/ReferenceTagFile.cmake
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Writing the API reference (HTML and Qt help)"
    VERBATIM)
add_custom_target(reference ALL DEPENDS ${reference_dir}/html/index.html ${reference_dir}/OpenglSwitcherAPI.qch
                  ${reference_dir}/OpenglSwitcherAPI.tags)
# The Qt 6 build's copy goes beside the Qt 5 one, so both install into one prefix.
set(reference_install_dir ${OPENGLSWITCHER_DOC_DIR})
install(DIRECTORY ${reference_dir}/html DESTINATION ${reference_install_dir} COMPONENT Documentation)
# The help file and the tag file also where Qt Creator and KDevelop look for Qt's own
# (QT_INSTALL_DOCS, /usr/share/qt5/doc on Debian), under their own names.
install(FILES ${reference_dir}/OpenglSwitcherAPI.qch ${reference_dir}/OpenglSwitcherAPI.tags
    DESTINATION ${reference_install_dir} COMPONENT Documentation)

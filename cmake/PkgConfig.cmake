# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# openglswitcher_install_pkgconfig(NAME DESCRIPTION REQUIRES LIBRARY INCLUDE_SUBDIR)
# Installs NAME.pc into the library directory's pkgconfig/. The file names its prefix relative to
# itself, so it stays right wherever the package is unpacked (an install prefix, a Debian
# package, a scratch root).
function(openglswitcher_install_pkgconfig name description requires library include_subdir)
    set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    file(RELATIVE_PATH to_prefix /prefix/${pc_dir} /prefix)
    string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
    set(include_dir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
    if(include_subdir)
        string(APPEND include_dir "/${include_subdir}")
    endif()
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc CONTENT
"prefix=\${pcfiledir}/${to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=${include_dir}

Name: ${name}
Description: ${description}
Version: ${PROJECT_VERSION}
Requires: ${requires}
Libs: -L\${libdir} -l${library}
Cflags: -I\${includedir}
")
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${pc_dir} COMPONENT Development)
endfunction()

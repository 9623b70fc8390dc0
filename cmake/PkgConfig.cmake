# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# openglswitcher_install_pkgconfig(NAME DESCRIPTION REQUIRES LIBRARY INCLUDE_SUBDIR)
# Installs NAME.pc into the library directory's pkgconfig/. Its prefix is the install prefix as
# the installation sees it (cmake --install --prefix included), written out as a plain path: so
# pkg-config recognises /usr/include and /usr/lib/<triplet> as system directories and leaves their
# -I and -L out, as it does for every other package. REQUIRES names what the installed headers
# include; what the shared library links privately (glog) is no business of a host's, and no
# static library is installed, so there is nothing for Requires.private or Libs.private.
function(openglswitcher_install_pkgconfig name description requires library include_subdir)
    set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    set(include_dir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
    if(include_subdir)
        string(APPEND include_dir "/${include_subdir}")
    endif()
    set(template ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc.in)
    file(GENERATE OUTPUT ${template} CONTENT
"prefix=@OPENGLSWITCHER_PC_PREFIX@
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=${include_dir}

Name: ${name}
Description: ${description}
Version: ${PROJECT_VERSION}
Requires: ${requires}
Libs: -L\${libdir} -l${library}
Cflags: -I\${includedir}
")
    install(CODE "
        file(READ \"${template}\" pc)
        string(REPLACE \"@OPENGLSWITCHER_PC_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" pc \"\${pc}\")
        set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${pc_dir}/${name}.pc\")
        message(STATUS \"Installing: \${pc_file}\")
        file(WRITE \"\${pc_file}\" \"\${pc}\")
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")"
        COMPONENT Development)
endfunction()

# Debian packages by component: cpack -G DEB in the build directory makes the runtime package
# (the shared libraries and opengl-check) and the -dev package (headers, CMake package,
# pkg-config files, the translation source). The Qt 6 build's packages carry "qt6" in their names,
# so both builds install side by side.
string(TOLOWER "openglswitcherapi${OPENGLSWITCHER_SUFFIX}" deb_base)
set(CPACK_PACKAGE_NAME ${deb_base})
set(CPACK_PACKAGE_VENDOR "Norvane")
set(CPACK_PACKAGE_CONTACT "Norvane desktop team <desktop@norvane.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's way: a library name that ends in a digit gets a hyphen before its SONAME version.
set(runtime_package lib${deb_base}${PROJECT_VERSION_MAJOR})
if(deb_base MATCHES "[0-9]$")
    set(runtime_package lib${deb_base}-${PROJECT_VERSION_MAJOR})
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${runtime_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME lib${deb_base}-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
if(OPENGLSWITCHER_QT_MAJOR EQUAL 6)
    set(qt_dev_packages "qt6-base-dev")
else()
    set(qt_dev_packages "qtbase5-dev")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${runtime_package} (= ${PROJECT_VERSION}), ${qt_dev_packages}, libgoogle-glog-dev, libboost-dev (>= 1.76)")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "OpenGL start-up check for Norvane applications: libraries and opengl-check")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "OpenGL start-up check for Norvane applications: development files")
include(CPack)

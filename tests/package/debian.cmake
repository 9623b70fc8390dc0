# Builds the two Debian packages of the build (runtime and -dev) with cpack, unpacks both into a
# scratch root, checks what each holds, and builds and runs examples/host-app against them.
# Arguments: -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DQT_MAJOR=5|6 -DLIBDIR=lib/x86_64-linux-gnu
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
package_names(${QT_MAJOR})

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/packages ${WORK_DIR}/root)
run(cpack -G DEB -B ${WORK_DIR}/packages --config ${BUILD_DIR}/CPackConfig.cmake)
file(GLOB runtime ${WORK_DIR}/packages/libopenglswitcherapi*1_*.deb ${WORK_DIR}/packages/libopenglswitcherapi*-1_*.deb)
list(REMOVE_DUPLICATES runtime)
file(GLOB development ${WORK_DIR}/packages/libopenglswitcherapi*-dev_*.deb)
if(NOT runtime OR NOT development)
    file(GLOB made ${WORK_DIR}/packages/*.deb)
    message(FATAL_ERROR "expected a runtime and a -dev package, cpack made: ${made}")
endif()
execute_process(COMMAND dpkg-deb --contents ${runtime} OUTPUT_VARIABLE runtime_files)
execute_process(COMMAND dpkg-deb --contents ${development} OUTPUT_VARIABLE development_files)
# The compiled catalogues belong to the runtime package, their sources to the -dev package.
if(runtime_files MATCHES "\\.h\n" OR runtime_files MATCHES "\\.so\n" OR NOT runtime_files MATCHES "\\.so\\.1\\.0\\.0"
        OR NOT runtime_files MATCHES "/translations/OpenglSwitcherAPI_ja\\.qm\n" OR runtime_files MATCHES "\\.ts\n")
    message(FATAL_ERROR "the runtime package holds:\n${runtime_files}")
endif()
if(development_files MATCHES "\\.so\\.1\\.0\\.0\n" OR NOT development_files MATCHES "OpenglInitializer\\.h"
        OR development_files MATCHES "\\.qm\n" OR NOT development_files MATCHES "/translations/OpenglSwitcherAPI_ja\\.ts\n")
    message(FATAL_ERROR "the -dev package holds:\n${development_files}")
endif()
execute_process(COMMAND dpkg-deb --field ${development} Depends OUTPUT_VARIABLE depends)
message(STATUS "the -dev package depends on: ${depends}")

foreach(package ${runtime} ${development})
    run(dpkg-deb -x ${package} ${WORK_DIR}/root)
endforeach()
check_installed(${WORK_DIR}/root/usr ${LIBDIR} ${QT_MAJOR})
build_and_run_host_app(${WORK_DIR}/root/usr ${WORK_DIR}/build ${QT_MAJOR} ${WORK_DIR}/root/usr/${LIBDIR})

# Installs the project into a fresh prefix, builds examples/host-app against the installed
# package, and runs it on a platform without OpenGL: the check fails and the dialog is shown
# and closed. Arguments: -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR=
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(installed
        include/OpenglSwitcherAPI/OpenglInitializer.h
        include/OpenglSwitcherAPI/openglswitcherapi_export.h
        include/NorvaneHost/host/ISettingsManager.h
        lib/cmake/OpenglSwitcherAPI/OpenglSwitcherAPIConfig.cmake
        lib/cmake/OpenglSwitcherAPI/OpenglSwitcherAPIConfigVersion.cmake)
    if(NOT EXISTS ${prefix}/${installed})
        message(FATAL_ERROR "not installed: ${installed}")
    endif()
endforeach()
# Internal headers stay out of the package.
file(GLOB_RECURSE internal ${prefix}/include/*DevicesList* ${prefix}/include/*OneShotNotice*)
if(internal)
    message(FATAL_ERROR "internal headers installed: ${internal}")
endif()
file(GLOB library ${prefix}/lib/libOpenglSwitcherAPI.so.1*)
if(NOT library)
    message(FATAL_ERROR "no versioned libOpenglSwitcherAPI.so.1 in ${prefix}/lib")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/host-app -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

set(ENV{QT_QPA_PLATFORM} minimal)
execute_process(COMMAND ${WORK_DIR}/build/host-app --autoclose
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "host-app said:\n${out}${err}")
if(NOT result EQUAL 1 OR NOT out MATCHES "OpenGL initialization failed"
        OR NOT out MATCHES "dialog answered 1, software OpenGL chosen"
        OR NOT err MATCHES "Failed to initialize OpenGL. Reason='std::exception")
    message(FATAL_ERROR "host-app did not report the failed check as expected (exit ${result})")
endif()

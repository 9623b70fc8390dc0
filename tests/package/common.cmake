# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Helpers of the package tests.

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

# The names of one build in a prefix: Qt 5 plain, Qt 6 with a Qt6 suffix.
macro(package_names qt_major)
    if(${qt_major} EQUAL 6)
        set(suffix Qt6)
        set(include_root include/OpenglSwitcherAPIQt6)
    else()
        set(suffix "")
        set(include_root include)
    endif()
    string(TOLOWER "share/openglswitcherapi${suffix}/translations" translations_root)
endmacro()

function(check_installed prefix libdir qt_major)
    package_names(${qt_major})
    foreach(installed
            ${include_root}/OpenglSwitcherAPI/OpenglInitializer.h
            ${include_root}/OpenglSwitcherAPI/OpenglCheckOutcome.h
            ${include_root}/OpenglSwitcherAPI/openglswitcherapi_export.h
            ${include_root}/OpenglSwitcherAPI/OpenglSwitcherAPIVersion.h
            include/NorvaneHost${suffix}/host/ISettingsManager.h
            ${libdir}/cmake/OpenglSwitcherAPI${suffix}/OpenglSwitcherAPI${suffix}Config.cmake
            ${libdir}/cmake/OpenglSwitcherAPI${suffix}/OpenglSwitcherAPI${suffix}ConfigVersion.cmake
            ${libdir}/cmake/OpenglSwitcherAPI${suffix}/OpenglSwitcherAPITranslations.cmake
            ${libdir}/pkgconfig/OpenglSwitcherAPI${suffix}.pc
            ${libdir}/pkgconfig/NorvaneHost${suffix}.pc
            ${include_root}/OpenglSwitcherAPI/OpenglTranslations.h
            ${translations_root}/OpenglSwitcherAPI.ts)
        if(NOT EXISTS ${prefix}/${installed})
            message(FATAL_ERROR "not installed: ${installed}")
        endif()
    endforeach()
    # Every shipped language as its source; the compiled catalogues are in the library, and only
    # there.
    foreach(language de es fr it ja pl pt_BR ru zh_CN)
        if(NOT EXISTS ${prefix}/${translations_root}/OpenglSwitcherAPI_${language}.ts)
            message(FATAL_ERROR "not installed: ${translations_root}/OpenglSwitcherAPI_${language}.ts")
        endif()
    endforeach()
    file(GLOB_RECURSE loose_catalogues ${prefix}/share/openglswitcherapi${suffix}/*.qm)
    string(TOLOWER "${loose_catalogues}" loose_catalogues)
    if(loose_catalogues)
        message(FATAL_ERROR "catalogues installed beside the library that carries them: ${loose_catalogues}")
    endif()
    # Internal headers stay out of the package. Only our own folders are looked at: in a system
    # prefix (/usr) other packages have *_p.h headers of their own.
    set(ours ${prefix}/${include_root}/OpenglSwitcherAPI ${prefix}/include/NorvaneHost${suffix})
    list(TRANSFORM ours APPEND /* OUTPUT_VARIABLE everything)
    file(GLOB_RECURSE installed_headers ${everything})
    list(FILTER installed_headers INCLUDE REGEX "(DevicesList|OneShotNotice|BlockList|_p\\.h$)")
    set(internal ${installed_headers})
    if(internal)
        message(FATAL_ERROR "internal headers installed: ${internal}")
    endif()
    foreach(name OpenglSwitcherAPI NorvaneHost)
        file(GLOB library ${prefix}/${libdir}/lib${name}${suffix}.so.2*)
        if(NOT library)
            message(FATAL_ERROR "no versioned lib${name}${suffix}.so.2 in ${prefix}/${libdir}")
        endif()
    endforeach()
endfunction()

# Builds examples/host-app against the package in the prefix and runs it on a platform without
# OpenGL, in English, German and Japanese (the catalogues the library carries).
function(build_and_run_host_app prefix build_dir qt_major library_path)
    file(REMOVE_RECURSE ${build_dir})
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/host-app -B ${build_dir} -G Ninja
        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release -DHOST_APP_QT_MAJOR=${qt_major})
    run(${CMAKE_COMMAND} --build ${build_dir})
    if(library_path)
        set(ENV{LD_LIBRARY_PATH} ${library_path})
    endif()
    set(ENV{QT_QPA_PLATFORM} minimal)
    foreach(language en de ja)
        execute_process(COMMAND ${build_dir}/host-app --autoclose --lang ${language}
            RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
        message(STATUS "host-app (Qt ${qt_major}, ${language}) said:\n${out}${err}")
        if(language STREQUAL de)
            set(said "dialog said: Veraltete oder inkompatible OpenGL-Version erkannt.")
        elseif(language STREQUAL ja)
            set(said "dialog said: 古いまたは互換性のない OpenGL バージョンが検出されました。")
        else()
            set(said "dialog said: Obsolete or incompatible OpenGL version detected.")
        endif()
        string(FIND "${out}" "${said}" at)
        if(NOT result EQUAL 1 OR NOT out MATCHES "OpenGL initialization failed" OR at EQUAL -1
                OR NOT out MATCHES "dialog answered 1, software OpenGL chosen"
                OR NOT err MATCHES "Failed to initialize OpenGL. Reason='std::exception")
            message(FATAL_ERROR "host-app (Qt ${qt_major}, ${language}) did not report the failed check as expected (exit ${result})")
        endif()
    endforeach()
endfunction()

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# openglswitcherapi_add_translations() from an installed package: a shipped language without a
# .ts takes the shipped catalogue, a host's own .ts is compiled, an unshipped language without a
# .ts stops configuring with a message naming the file, and only CREATE_MISSING_TS writes one.
# Nothing is written into the host's catalogue directory unasked.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(configure_translations_host prefix build_dir package languages ts_dir create result_var output_var)
    file(REMOVE_RECURSE ${build_dir})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package/translations-host -B ${build_dir}
        -G Ninja -DCMAKE_PREFIX_PATH=${prefix} -DPACKAGE=${package} -DHOST_LANGUAGES=${languages}
        -DHOST_TS_DIR=${ts_dir} -DHOST_CREATE_MISSING_TS=${create}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

function(check_translations_function prefix work_dir qt_major)
    package_names(${qt_major})
    set(package OpenglSwitcherAPI${suffix})
    set(shipped ${prefix}/${translations_root})
    set(ts_dir ${work_dir}/host-translations)
    file(REMOVE_RECURSE ${ts_dir})
    file(MAKE_DIRECTORY ${ts_dir})
    # The host's own Japanese wording, which wins over the shipped one.
    file(READ ${shipped}/OpenglSwitcherAPI_ja.ts japanese)
    string(REPLACE "<translation>互換性のない OpenGL バージョン</translation>"
                   "<translation>OpenGL のバージョンが合いません</translation>" japanese "${japanese}")
    file(WRITE ${ts_dir}/OpenglSwitcherAPI_ja.ts "${japanese}")

    configure_translations_host(${prefix} ${work_dir}/translations-host ${package} "de,ja" ${ts_dir} OFF result out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the translations host did not configure:\n${out}")
    endif()
    run(${CMAKE_COMMAND} --build ${work_dir}/translations-host)
    # A catalogue holds its translations as UTF-16 (big-endian): the shipped wording of de, the
    # host's own of ja.
    function(catalogue_says qm text result_var)
        set(${result_var} OFF PARENT_SCOPE)
        if(EXISTS ${qm})
            file(READ ${qm} contents HEX)
            file(WRITE ${work_dir}/utf16-probe.txt "${text}")
            execute_process(COMMAND iconv -f UTF-8 -t UTF-16BE ${work_dir}/utf16-probe.txt
                OUTPUT_FILE ${work_dir}/utf16-probe.bin)
            file(READ ${work_dir}/utf16-probe.bin wanted HEX)
            string(FIND "${contents}" "${wanted}" at)
            if(NOT at EQUAL -1)
                set(${result_var} ON PARENT_SCOPE)
            endif()
        endif()
    endfunction()
    catalogue_says(${work_dir}/translations-host/OpenglSwitcherAPI_de.qm
        "Veraltete oder inkompatible OpenGL-Version erkannt." shipped_de)
    if(NOT shipped_de)
        message(FATAL_ERROR "de without a .ts did not take the shipped catalogue")
    endif()
    catalogue_says(${work_dir}/translations-host/OpenglSwitcherAPI_ja.qm "OpenGL のバージョンが合いません" own_ja)
    if(NOT own_ja)
        message(FATAL_ERROR "ja was not built from the host's own .ts")
    endif()

    configure_translations_host(${prefix} ${work_dir}/translations-host ${package} "de,sv" ${ts_dir} OFF result out)
    # CMake wraps the message's lines.
    string(REGEX REPLACE "[ \n]+" " " flat "${out}")
    string(FIND "${flat}" "${ts_dir}/OpenglSwitcherAPI_sv.ts does not exist" named)
    if(result EQUAL 0 OR named EQUAL -1)
        message(FATAL_ERROR "sv without a .ts did not stop configuring with the file to create:\n${out}")
    endif()
    file(GLOB written ${ts_dir}/*)
    if(NOT written STREQUAL "${ts_dir}/OpenglSwitcherAPI_ja.ts")
        message(FATAL_ERROR "the host's catalogue directory was written to unasked: ${written}")
    endif()

    configure_translations_host(${prefix} ${work_dir}/translations-host ${package} "sv" ${ts_dir} ON result out)
    file(READ ${ts_dir}/OpenglSwitcherAPI_sv.ts created)
    if(NOT result EQUAL 0 OR NOT created MATCHES "<TS version=\"2.1\" language=\"sv\">"
            OR NOT created MATCHES "<name>QObject</name>")
        message(FATAL_ERROR "CREATE_MISSING_TS did not write the Swedish catalogue to translate:\n${out}")
    endif()
    message(STATUS "openglswitcherapi_add_translations: shipped, host's own, missing and created catalogues as expected")
endfunction()

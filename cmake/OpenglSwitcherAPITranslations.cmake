# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# openglswitcherapi_add_translations(TARGET LANGUAGES lang... [TS_DIR dir] [INSTALL_DESTINATION dir]
#                                    [QM_FILES_VAR var] [CREATE_MISSING_TS])
#
# Puts a catalogue of the error dialog's texts (both of its translation contexts) for each
# language beside the target's binary as OpenglSwitcherAPI_<lang>.qm, built with the target:
#  - from the host's own TS_DIR/OpenglSwitcherAPI_<lang>.ts where there is one (TS_DIR defaults to
#    the current source directory), compiled by lrelease;
#  - else the catalogue the library ships for that language (OpenglSwitcherAPI_LANGUAGES),
#    compiled by lrelease from its installed source;
#  - else configuring stops with a message that names the .ts to create. CREATE_MISSING_TS asks
#    for it to be written instead, from the package's translation source, for the host's
#    translators (its texts stay English until they are translated).
# Nothing is written into the host's source tree unless CREATE_MISSING_TS asks for it. With
# INSTALL_DESTINATION the catalogues are installed there. For example:
#   openglswitcherapi_add_translations(app LANGUAGES de fr INSTALL_DESTINATION share/app/translations)
# The host then loads one with a QTranslator before it builds the dialog; a host that needs no
# catalogue of its own calls Norvane::App::InstallOpenglTranslations() instead, which installs the
# library's from the library itself.
function(openglswitcherapi_add_translations target)
    cmake_parse_arguments(ARG "CREATE_MISSING_TS" "TS_DIR;INSTALL_DESTINATION;QM_FILES_VAR" "LANGUAGES"
                          ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "openglswitcherapi_add_translations: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_LANGUAGES)
        message(FATAL_ERROR "openglswitcherapi_add_translations: LANGUAGES is required")
    endif()
    if(NOT ARG_TS_DIR)
        set(ARG_TS_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    # The package of the build (Qt 5 or Qt 6) whose configuration defined this function.
    if(OPENGLSWITCHERAPI_QT_MAJOR EQUAL 6)
        set(package OpenglSwitcherAPIQt6)
    else()
        set(package OpenglSwitcherAPI)
    endif()
    set(source ${${package}_TRANSLATION_SOURCE})
    set(shipped_dir ${${package}_TRANSLATIONS_DIR})
    set(shipped_languages ${${package}_LANGUAGES})
    set(qt Qt${OPENGLSWITCHERAPI_QT_MAJOR})

    set(qm_files)
    foreach(language IN LISTS ARG_LANGUAGES)
        # A language name is all that goes into the file names: no path can slip in.
        if(NOT language MATCHES "^[a-z][a-z][a-z]?(_[A-Za-z0-9]+)*$")
            message(FATAL_ERROR "openglswitcherapi_add_translations: '${language}' is not a language name "
                                "such as de, pt_BR or zh_CN")
        endif()
        set(ts ${ARG_TS_DIR}/OpenglSwitcherAPI_${language}.ts)
        set(qm ${CMAKE_CURRENT_BINARY_DIR}/OpenglSwitcherAPI_${language}.qm)
        set(comment "Building the dialog's ${language} catalogue")
        if(NOT EXISTS ${ts} AND language IN_LIST shipped_languages)
            set(ts ${shipped_dir}/OpenglSwitcherAPI_${language}.ts)
            set(comment "Building the dialog's ${language} catalogue that OpenglSwitcherAPI ships")
        endif()
        if(NOT EXISTS ${ts})
            if(NOT ARG_CREATE_MISSING_TS)
                list(JOIN shipped_languages ", " shipped_list)
                message(FATAL_ERROR
                    "openglswitcherapi_add_translations: OpenglSwitcherAPI ships no catalogue for '${language}' "
                    "(it ships ${shipped_list}), and ${ts} does not exist. Create it from ${source}, set "
                    "language=\"${language}\" on its TS element and translate it, or pass CREATE_MISSING_TS "
                    "to have it written for your translators.")
            endif()
            file(READ ${source} text)
            string(REPLACE "<TS version=\"2.1\">" "<TS version=\"2.1\" language=\"${language}\">" text "${text}")
            file(WRITE ${ts} "${text}")
            message(WARNING "openglswitcherapi_add_translations: created ${ts} for its translators; until "
                            "they translate it, the dialog stays English in '${language}'")
        endif()
        if(NOT TARGET ${qt}::lrelease)
            find_package(${qt} REQUIRED COMPONENTS LinguistTools)
        endif()
        add_custom_command(OUTPUT ${qm}
            COMMAND ${qt}::lrelease -silent ${ts} -qm ${qm}
            DEPENDS ${ts}
            COMMENT "${comment}"
            VERBATIM)
        list(APPEND qm_files ${qm})
    endforeach()
    add_custom_target(${target}_openglswitcherapi_translations DEPENDS ${qm_files})
    add_dependencies(${target} ${target}_openglswitcherapi_translations)
    if(ARG_INSTALL_DESTINATION)
        install(FILES ${qm_files} DESTINATION ${ARG_INSTALL_DESTINATION})
    endif()
    if(ARG_QM_FILES_VAR)
        set(${ARG_QM_FILES_VAR} ${qm_files} PARENT_SCOPE)
    endif()
endfunction()

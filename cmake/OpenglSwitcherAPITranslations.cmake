# openglswitcherapi_add_translations(TARGET LANGUAGES lang... [TS_DIR dir] [INSTALL_DESTINATION dir]
#                                    [QM_FILES_VAR var])
#
# Builds a catalogue of the error dialog's texts (both of its translation contexts) for each
# language: TS_DIR/OpenglSwitcherAPI_<lang>.ts (TS_DIR defaults to the current source directory)
# becomes OpenglSwitcherAPI_<lang>.qm beside the target's binary, built with the target. A language
# without a .ts gets one, copied from the package's translation source, for its translators to
# fill in. With INSTALL_DESTINATION the catalogues are installed there. A host adds a language
# with one call:
#   openglswitcherapi_add_translations(app LANGUAGES de fr INSTALL_DESTINATION share/app/translations)
# and loads the catalogue with a QTranslator before it builds the dialog.
function(openglswitcherapi_add_translations target)
    cmake_parse_arguments(ARG "" "TS_DIR;INSTALL_DESTINATION;QM_FILES_VAR" "LANGUAGES" ${ARGN})
    if(NOT ARG_LANGUAGES)
        message(FATAL_ERROR "openglswitcherapi_add_translations: LANGUAGES is required")
    endif()
    if(NOT ARG_TS_DIR)
        set(ARG_TS_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(qt Qt${OPENGLSWITCHERAPI_QT_MAJOR})
    if(NOT TARGET ${qt}::lrelease)
        find_package(${qt} REQUIRED COMPONENTS LinguistTools)
    endif()
    set(source ${OpenglSwitcherAPI_TRANSLATION_SOURCE})
    if(NOT source)
        set(source ${OpenglSwitcherAPIQt6_TRANSLATION_SOURCE})
    endif()
    set(qm_files)
    foreach(language IN LISTS ARG_LANGUAGES)
        set(ts ${ARG_TS_DIR}/OpenglSwitcherAPI_${language}.ts)
        if(NOT EXISTS ${ts})
            file(READ ${source} text)
            string(REPLACE "<TS version=\"2.1\">" "<TS version=\"2.1\" language=\"${language}\">" text "${text}")
            file(WRITE ${ts} "${text}")
            message(STATUS "openglswitcherapi_add_translations: created ${ts} for its translators")
        endif()
        set(qm ${CMAKE_CURRENT_BINARY_DIR}/OpenglSwitcherAPI_${language}.qm)
        add_custom_command(OUTPUT ${qm}
            COMMAND ${qt}::lrelease -silent ${ts} -qm ${qm}
            DEPENDS ${ts}
            COMMENT "Building the dialog's ${language} catalogue"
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

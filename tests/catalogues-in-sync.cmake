# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# The catalogues in translations/ are what lupdate makes of the library's sources: run on copies,
# lupdate -no-obsolete changes no byte of any of them, so no text of the code is missing from a
# catalogue and no catalogue keeps a text the code no longer has.
# Arguments: -DLUPDATE= -DSOURCE_DIR= -DWORK_DIR=
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB catalogues ${SOURCE_DIR}/translations/*.ts)
set(copies)
foreach(catalogue IN LISTS catalogues)
    get_filename_component(name ${catalogue} NAME)
    file(COPY_FILE ${catalogue} ${WORK_DIR}/${name})
    list(APPEND copies ${WORK_DIR}/${name})
endforeach()
execute_process(COMMAND ${LUPDATE} -silent -no-obsolete -locations none -extensions cpp,h
                        ${SOURCE_DIR}/OpenglSwitcherAPI -ts ${copies}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result}):\n${out}${err}")
endif()
foreach(catalogue IN LISTS catalogues)
    get_filename_component(name ${catalogue} NAME)
    file(SHA256 ${catalogue} before)
    file(SHA256 ${WORK_DIR}/${name} after)
    if(NOT before STREQUAL after)
        message(FATAL_ERROR "translations/${name} is not in step with the sources; run "
                            "cmake --build <build> --target update_translations and translate what it adds")
    endif()
endforeach()
list(LENGTH catalogues count)
message(STATUS "${count} catalogues in step with the sources")

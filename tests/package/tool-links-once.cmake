# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# opengl-check carries no code of the library but the block-list module's and the host's internal
# helpers': it links the shared library, the module's internal target for the list commands (the
# library does not export the module), and the helpers' internal archive that every binary links
# (the library exports none of them), so no other symbol the library defines is defined in the
# tool too. -DTOOL= -DLIBRARY= -DMODULE= (the module's archive) -DINTERNALS= (the helpers') -DNM=
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -C --defined-only ${LIBRARY} OUTPUT_VARIABLE library_symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
execute_process(COMMAND ${NM} -C --defined-only ${TOOL} OUTPUT_VARIABLE tool_symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${TOOL}")
endif()

# The names of the project's own code (not Qt's or the standard library's template instances),
# without addresses and types.
function(own_names text out)
    # Brackets and semicolons would cut CMake's lists.
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE ";" "," text "${text}")
    string(REGEX MATCHALL "[^\n]*[ \t](Norvane::|OpenglErrorDialog|OpenglSwitcher)[^\n]*" lines "${text}")
    set(names "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
        # Type information is data that every binary using a polymorphic type may carry (the
        # undefined-behaviour sanitizer asks for it), not code.
        if(NOT name MATCHES "^typeinfo ")
            list(APPEND names "${name}")
        endif()
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()
execute_process(COMMAND ${NM} -C --defined-only ${MODULE} OUTPUT_VARIABLE module_symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
execute_process(COMMAND ${NM} -C --defined-only ${INTERNALS} OUTPUT_VARIABLE internals_symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${INTERNALS}")
endif()
own_names("${library_symbols}" library_names)
own_names("${internals_symbols}" internals_names)
own_names("${tool_symbols}" tool_names)
own_names("${module_symbols}" module_names)
list(LENGTH library_names count)
if(count LESS 20)
    message(FATAL_ERROR "found only ${count} symbols of the library in ${LIBRARY}")
endif()
set(both "")
foreach(name IN LISTS tool_names)
    if(name IN_LIST library_names AND NOT name IN_LIST module_names AND NOT name IN_LIST internals_names)
        list(APPEND both "${name}")
    endif()
endforeach()
if(both)
    list(JOIN both "\n  " text)
    message(FATAL_ERROR "library code in opengl-check:\n  ${text}")
endif()
message(STATUS "opengl-check holds no code of the library")

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Writes help2man's include file for one build of opengl-check: the template's sections, and a
# COMMANDS section made of each command's own --help, so the page covers every command and never
# falls behind their options.
#   cmake -DTOOL= -DTEMPLATE= -DOUTPUT= -P ManPageInclude.cmake
# The template was configured already (program name, schema path); the tool runs offscreen.
file(READ ${TEMPLATE} text)
get_filename_component(program ${TOOL} NAME)

# A --help text as roff: its paragraphs filled (the text lines), its tables (the indented lines)
# verbatim, with roff's escape character and the line-initial control characters neutralised.
function(as_roff help out)
    string(REPLACE "\\" "\\e" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    # One list element a line: the text's own semicolons must not split it.
    string(REPLACE ";" "@semicolon@" help "${help}")
    string(REPLACE "\n" ";" lines "${help}")
    set(roff "")
    set(verbatim OFF)
    foreach(line IN LISTS lines)
        if(line MATCHES "^ ")
            if(NOT verbatim)
                string(APPEND roff ".PP\n.nf\n")
                set(verbatim ON)
            endif()
            string(APPEND roff "${line}\n")
            continue()
        endif()
        if(verbatim)
            string(APPEND roff ".fi\n")
            set(verbatim OFF)
        endif()
        if(line STREQUAL "")
            continue()
        endif()
        string(APPEND roff ".PP\n${line}\n")
    endforeach()
    if(verbatim)
        string(APPEND roff ".fi\n")
    endif()
    string(REPLACE "@semicolon@" ";" roff "${roff}")
    set(${out} "${roff}" PARENT_SCOPE)
endfunction()

string(APPEND text "\n[COMMANDS]\n.SS \"${program} check\"\nThe start-up check, also without a command: its options are the OPTIONS above.\n")
foreach(command "dialog" "list" "list lint" "list match" "list diff" "fleet" "fleet summary" "fleet propose")
    separate_arguments(words UNIX_COMMAND "${command}")
    execute_process(COMMAND ${TOOL} ${words} --help
        RESULT_VARIABLE result OUTPUT_VARIABLE help ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${program} ${command} --help failed (${result}): ${err}")
    endif()
    # Qt's lines name the program as "opengl-check" plus the command; the page names this build's.
    string(REGEX REPLACE "(^|\n)Usage: opengl-check " "\\1Usage: ${program} " help "${help}")
    as_roff("${help}" help)
    string(APPEND text ".SS \"${program} ${command}\"\n${help}")
endforeach()
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)

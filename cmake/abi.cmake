# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# The ABI baseline of one shared library, kept in abi/ (libabigail's abidw), and its check.
#   cmake -DMODE=baseline|check -DLIBRARY=<lib.so.N.M.P> -DBASELINE=<abi/lib....abi>
#         -DHEADERS="<dir>;<dir>" -DSUPPRESSIONS=<abi/suppressions.abignore> -DABIDW= -DABIDIFF= -P abi.cmake
# The check fails on an incompatible change unless the SONAME changed with it, and on a compatible
# addition until the baseline is written afresh (cmake --build <dir> --target abi_baseline) and
# committed with it.
set(header_args)
foreach(dir IN LISTS HEADERS)
    list(APPEND header_args --headers-dir ${dir})
endforeach()
set(common --no-corpus-path --no-comp-dir-path --drop-private-types ${header_args} --suppressions ${SUPPRESSIONS})

if(MODE STREQUAL "baseline")
    execute_process(COMMAND ${ABIDW} ${common} --no-show-locs --type-id-style hash --out-file ${BASELINE} ${LIBRARY}
        RESULT_VARIABLE result ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "abidw failed (${result}) on ${LIBRARY}: ${err}")
    endif()
    # The abidw that wrote the baselines: the check reads them only with the same one.
    execute_process(COMMAND ${ABIDW} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "[0-9]+\\.[0-9]+(\\.[0-9]+)?" version "${version}")
    get_filename_component(directory ${BASELINE} DIRECTORY)
    file(WRITE ${directory}/abidw-version "${version}\n")
    message(STATUS "wrote ${BASELINE} (abidw ${version})")
    return()
endif()

if(NOT EXISTS ${BASELINE})
    message(FATAL_ERROR "no ABI baseline ${BASELINE}: write it with the target abi_baseline")
endif()
set(diff_headers)
foreach(dir IN LISTS HEADERS)
    list(APPEND diff_headers --headers-dir2 ${dir})
endforeach()
execute_process(COMMAND ${ABIDIFF} --drop-private-types ${diff_headers} --suppressions ${SUPPRESSIONS}
        --no-show-locs ${BASELINE} ${LIBRARY}
    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE err)
message(STATUS "abidiff ${BASELINE} ${LIBRARY}: exit ${result}\n${report}${err}")
if(NOT result MATCHES "^[0-9]+$" OR result GREATER 15)
    message(FATAL_ERROR "abidiff did not run")
endif()
math(EXPR error "${result} & 3")
math(EXPR changed "${result} & 4")
math(EXPR incompatible "${result} & 8")
if(error)
    message(FATAL_ERROR "abidiff failed")
endif()
file(STRINGS ${BASELINE} corpus REGEX "<abi-corpus " LIMIT_COUNT 1)
string(REGEX MATCH "soname='[^']*'" old_soname "${corpus}")
# readelf's labels are matched in English, whatever the builder's locale.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE LC_ALL=C readelf -d ${LIBRARY}
    OUTPUT_VARIABLE dynamic)
string(REGEX MATCH "Library soname: \\[[^]]*\\]" new_soname "${dynamic}")
string(REGEX REPLACE "^soname='(.*)'$" "\\1" old_soname "${old_soname}")
string(REGEX REPLACE "^Library soname: \\[(.*)\\]$" "\\1" new_soname "${new_soname}")
if(incompatible)
    if(old_soname STREQUAL new_soname)
        message(FATAL_ERROR "incompatible ABI change with the SONAME unchanged (${new_soname}): "
            "keep the ABI, or raise the SONAME with it")
    endif()
    message(STATUS "incompatible ABI change with a new SONAME (${old_soname} -> ${new_soname}): "
        "write the baseline afresh (target abi_baseline)")
elseif(changed)
    message(FATAL_ERROR "compatible ABI change: write the baseline afresh with the target abi_baseline "
        "and commit it with the change")
endif()
message(STATUS "ABI of ${LIBRARY} matches ${BASELINE}")

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# The ABI baselines written by this machine's abidw, from a build of the sources that abi/ was
# written from: abidw and abidiff of one libabigail release read the same debug information in one
# way, those of two releases do not (libabigail 2.6 reads the clones of a constructor or destructor
# that 2.2 wrote otherwise), so the check compares like with like only when one abidw writes both.
#   cmake -DSOURCE=<tree, or empty> -DGIT_SOURCE=<this tree> -DGIT=<git> -DWORK=<dir>
#         -DGENERATOR= -DBUILD_TYPE= -DCXX= -DLAUNCHER= -DQT_MAJOR= -DSUFFIX= -DSUPPRESSIONS=
#         -DABIDW= -DABIDIFF= -DWANTED=<abidw version of abi/> -DHAVE=<this abidw's> -P abi-baseline-build.cmake
# SOURCE is a tree of the commit that last changed abi/; without one, that commit comes from Git.
# WORK/lib<Library><Suffix>.abi are the baselines the check then reads.
file(MAKE_DIRECTORY ${WORK})
if(SOURCE)
    set(tree ${SOURCE})
elseif(GIT AND EXISTS ${GIT_SOURCE}/.git)
    execute_process(COMMAND ${GIT} -C ${GIT_SOURCE} log -1 --format=%H -- "abi/*.abi"
        OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT commit MATCHES "^[0-9a-f]+$")
        message(FATAL_ERROR "Git names no commit that wrote abi/ in ${GIT_SOURCE}")
    endif()
    set(tree ${WORK}/source)
    set(marker ${WORK}/source-commit)
    set(extracted "")
    if(EXISTS ${marker})
        file(READ ${marker} extracted)
    endif()
    # Extracted once per commit: a fresh copy would give every file a new time and rebuild it all.
    if(NOT extracted STREQUAL commit)
        file(REMOVE_RECURSE ${tree} ${WORK}/build)
        execute_process(COMMAND ${GIT} -C ${GIT_SOURCE} archive --format=tar -o ${WORK}/source.tar ${commit}
            RESULT_VARIABLE result ERROR_VARIABLE err)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "git archive ${commit} failed: ${err}")
        endif()
        file(MAKE_DIRECTORY ${tree})
        execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${WORK}/source.tar WORKING_DIRECTORY ${tree}
            RESULT_VARIABLE result)
        file(REMOVE ${WORK}/source.tar)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "could not extract ${commit} into ${tree}")
        endif()
        file(WRITE ${marker} "${commit}")
    endif()
    message(STATUS "baseline sources: commit ${commit}")
else()
    message(FATAL_ERROR "abidw ${HAVE} is not the abidw ${WANTED} that wrote abi/, so its baselines are no "
        "like-for-like comparison, and there is neither a Git checkout to take the commit that wrote them "
        "from nor OPENGLSWITCHER_ABI_BASELINE_SOURCE (a tree of that commit)")
endif()

set(build ${WORK}/build)
set(configure ${CMAKE_COMMAND} -S ${tree} -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_CXX_COMPILER=${CXX} -DOPENGLSWITCHER_QT_MAJOR=${QT_MAJOR} -DBUILD_TESTING=OFF
    -DOPENGLSWITCHER_BUILD_BENCHMARKS=OFF -DOPENGLSWITCHER_BUILD_REFERENCE=OFF)
if(LAUNCHER)
    list(APPEND configure -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the baseline sources did not configure:\n${out}${err}")
endif()
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
if(DEFINED ENV{OMP_NUM_THREADS} AND "$ENV{OMP_NUM_THREADS}" MATCHES "^[1-9][0-9]*$")
    set(jobs $ENV{OMP_NUM_THREADS})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --parallel ${jobs} --target OpenglSwitcherAPI NorvaneHost
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the baseline libraries did not build:\n${out}${err}")
endif()

set(headers "${tree}/OpenglSwitcherAPI/include;${build}/OpenglSwitcherAPI/include;${tree}/host/include;${build}/host/include")
foreach(library OpenglSwitcherAPI NorvaneHost)
    file(GLOB_RECURSE found LIST_DIRECTORIES false ${build}/lib${library}${SUFFIX}.so.*.*.*)
    if(NOT found)
        message(FATAL_ERROR "the baseline build made no lib${library}${SUFFIX}.so")
    endif()
    list(GET found 0 file)
    execute_process(COMMAND ${CMAKE_COMMAND} -DMODE=baseline -DLIBRARY=${file}
        -DBASELINE=${WORK}/lib${library}${SUFFIX}.abi "-DHEADERS=${headers}" -DSUPPRESSIONS=${SUPPRESSIONS}
        -DABIDW=${ABIDW} -DABIDIFF=${ABIDIFF} -P ${CMAKE_CURRENT_LIST_DIR}/abi.cmake
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${out}${err}")
    endif()
endforeach()
message(STATUS "abidw ${HAVE} wrote the baselines in ${WORK} from ${tree}")

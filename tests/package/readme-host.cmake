# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Builds the complete host of the host guide's "Write a host" section (docs/host-guide.md) against
# the installed package, with the guide's own main.cpp and CMakeLists.txt, and runs it: on a
# platform without OpenGL (the probe throws: UnknownOpenglError; under Strict the check cannot
# finish), and where a display is named with the real probe under Strict, first with no block list
# (the check passes) and then with a block list that holds the renderer the first run reported
# (ProblematicDriver). Builds the README's ten-line host with the same CMakeLists.txt and runs it
# without OpenGL and with the real probe. So neither text can drift from what builds and what the
# host sees.
# Arguments: -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DQT_MAJOR=5|6
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The fenced block that follows "<!-- MARKER: NAME -->" in the document FILE (relative to SOURCE_DIR).
function(doc_block file marker name out)
    file(READ ${SOURCE_DIR}/${file} text)
    set(marker "<!-- ${marker}: ${name} -->")
    string(FIND "${text}" "${marker}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file} has no block marked ${marker}")
    endif()
    string(SUBSTRING "${text}" ${at} -1 rest)
    string(FIND "${rest}" "```" fence)
    string(SUBSTRING "${rest}" ${fence} -1 rest)
    string(FIND "${rest}" "\n" end_of_fence)
    math(EXPR body_start "${end_of_fence} + 1")
    string(SUBSTRING "${rest}" ${body_start} -1 rest)
    string(FIND "${rest}" "\n```" closing)
    if(closing EQUAL -1)
        message(FATAL_ERROR "the block ${name} of ${file} does not end")
    endif()
    math(EXPR body_length "${closing} + 1")
    string(SUBSTRING "${rest}" 0 ${body_length} body)
    set(${out} "${body}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
# Every run of the test starts without a stored counter or a cached list.
set(ENV{XDG_CONFIG_HOME} ${WORK_DIR}/config)
set(ENV{XDG_DATA_HOME} ${WORK_DIR}/data)
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

doc_block(docs/host-guide.md host-guide main.cpp main_cpp)
doc_block(docs/host-guide.md host-guide CMakeLists.txt lists)
doc_block(README.md readme-host main.cpp ten_line_main_cpp)
if(QT_MAJOR EQUAL 6) # the names of the Qt 6 build, as the host guide says
    string(REPLACE "find_package(OpenglSwitcherAPI " "find_package(OpenglSwitcherAPIQt6 " lists "${lists}")
    string(REPLACE "Norvane::OpenglSwitcherAPI " "Norvane::OpenglSwitcherAPIQt6 " lists "${lists}")
endif()
if(NOT lists MATCHES "add_executable\\(([A-Za-z0-9_-]+)")
    message(FATAL_ERROR "the host guide's CMakeLists.txt builds no program")
endif()
set(program ${CMAKE_MATCH_1})
set(host ${WORK_DIR}/${program})
set(ten_line_host ${WORK_DIR}/ten-line-host)
foreach(source_dir ${host} ${ten_line_host})
    file(WRITE ${source_dir}/CMakeLists.txt "${lists}"
        "target_sources(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/readme-host/CloseModalDialogs.cpp)\n")
endforeach()
file(WRITE ${host}/main.cpp "${main_cpp}")
file(WRITE ${ten_line_host}/main.cpp "${ten_line_main_cpp}")

# The host guide's commands, for both hosts.
foreach(source_dir ${host} ${ten_line_host})
    run(${CMAKE_COMMAND} -S ${source_dir} -B ${source_dir}/build -G Ninja -DCMAKE_PREFIX_PATH=${prefix})
    run(${CMAKE_COMMAND} --build ${source_dir}/build)
endforeach()

# Runs the host (the guide's, or the one built in run_host_dir where the caller sets it) in a
# working directory of its own (where the block list's fallback file is read); sets <var>_result, <var>_out and <var>_err.
function(run_host var platform)
    file(MAKE_DIRECTORY ${WORK_DIR}/run)
    set(ENV{QT_QPA_PLATFORM} ${platform})
    if(NOT DEFINED run_host_dir)
        set(run_host_dir ${host})
    endif()
    execute_process(COMMAND ${run_host_dir}/build/${program} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}/run
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    message(STATUS "${run_host_dir}/build/${program} (${platform}) exited with ${result}, said:\n${out}${err}")
    set(${var}_result "${result}" PARENT_SCOPE)
    set(${var}_out "${out}" PARENT_SCOPE)
    set(${var}_err "${err}" PARENT_SCOPE)
endfunction()

function(expect_text haystack needle what)
    string(FIND "${haystack}" "${needle}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${program}: ${what}: no '${needle}'")
    endif()
endfunction()

function(expect_exit result wanted)
    if(NOT result EQUAL wanted)
        message(FATAL_ERROR "${program}: exit status ${result}, not ${wanted}")
    endif()
endfunction()

# No OpenGL: the probe throws, the cause is an unknown OpenGL error.
run_host(minimal minimal)
expect_exit("${minimal_result}" 1)
expect_text("${minimal_err}" "OpenGL check: failed, cause UnknownOpenglError, probe threw a std::exception"
    "no outcome of a probe that threw")
expect_text("${minimal_out}" "dialog said: Unknown OpenGL error has been detected."
    "the dialog did not explain an unknown OpenGL error")
expect_text("${minimal_err}" "Failed to initialize OpenGL. Reason='std::exception" "no log line")
expect_text("${minimal_err}" "'. Failure count=0" "not the count of a check with no counter stored")
# Under Strict the probe cannot name the renderer either: its own exception, no outcome, no dialog.
run_host(minimal_strict minimal --strict)
expect_exit("${minimal_strict_result}" 2)
expect_text("${minimal_strict_err}" "OpenGL check could not finish: OpenGL probe:" "no word of the probe's error")
if(minimal_strict_out MATCHES "dialog said" OR minimal_strict_err MATCHES "Failed to initialize OpenGL")
    message(FATAL_ERROR "${program}: a check that did not finish showed a dialog or logged a failure")
endif()
# The README's ten-line host (Strict) says the probe's error and exits with 1.
set(run_host_dir ${ten_line_host})
run_host(ten_line_minimal minimal)
unset(run_host_dir)
expect_exit("${ten_line_minimal_result}" 1)
expect_text("${ten_line_minimal_err}" "OpenGL probe:" "the ten-line host did not say the probe's error")

if(NOT DEFINED ENV{DISPLAY} AND NOT DEFINED ENV{WAYLAND_DISPLAY})
    if("$ENV{OPENGLSWITCHER_REQUIRE_ALL_TOOLS}" STREQUAL "1")
        message(FATAL_ERROR "no display for the runs with the real probe (scripts/with-display gives one)")
    endif()
    message(STATUS "no display: the runs with the real probe are left out")
    return()
endif()
if(DEFINED ENV{WAYLAND_DISPLAY} AND NOT DEFINED ENV{DISPLAY})
    set(platform wayland)
else()
    set(platform xcb)
endif()

# The real probe and no block list: the check passes and names the renderer.
run_host(passing ${platform} --strict)
expect_exit("${passing_result}" 0)
if(NOT passing_out MATCHES "OpenGL check: passed, probe supported version \\([0-9]+\\), failure count 0, renderer '([^'\n]+)', download network error, list none")
    message(FATAL_ERROR "${program}: no outcome of a passed Strict check")
endif()
set(renderer "${CMAKE_MATCH_1}")
# The README's ten-line host passes on the same machine, with no block list yet.
set(run_host_dir ${ten_line_host})
run_host(ten_line_passing ${platform})
unset(run_host_dir)
expect_exit("${ten_line_passing_result}" 0)
expect_text("${ten_line_passing_out}" "OpenGL can carry the renderer" "the ten-line host did not pass")

# A block list with that renderer, and a stored counter of 2: a problematic driver, and the log
# line carries the count prepared for a pass, 0, with an empty reason. The stored 2 stays.
file(WRITE ${WORK_DIR}/run/DevicesList "GeForce 210\n${renderer}\n")
set(settings_file $ENV{XDG_CONFIG_HOME}/Example/minimal-host/settings.ini)
if(NOT EXISTS ${settings_file})
    message(FATAL_ERROR "${program}: the passed check stored no counter in ${settings_file}")
endif()
file(WRITE ${settings_file} "[General]\nopenglFailureCount=2\n")
run_host(blocked ${platform} --strict)
expect_exit("${blocked_result}" 1)
expect_text("${blocked_err}" "OpenGL check: failed, cause ProblematicDriver, probe supported version"
    "no outcome of a blocked renderer")
expect_text("${blocked_err}" "list fallback DevicesList, 2 entries, matched '${renderer}' (line 2)"
    "the outcome does not name the entry that matched")
expect_text("${blocked_out}" "dialog said: Download software OpenGL implementation to improve the stability of work?"
    "the dialog did not explain a problematic driver")
expect_text("${blocked_err}" "Failed to initialize OpenGL. Reason=''. Failure count=0" "no log line")
file(READ ${settings_file} stored)
expect_text("${stored}" "openglFailureCount=2" "the failed check changed the stored counter")
message(STATUS "the host guide's host and the README's ten-line host build and run as written")

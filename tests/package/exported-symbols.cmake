# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# The shared libraries export their public API and none of their internals. -DLIBRARY= -DNM=
execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(wanted
        "Norvane::App::InitializeOpengl("
        "Norvane::App::InstallOpenglTranslations("
        "Norvane::App::OpenglSupportedLanguages()"
        "Norvane::App::InitializationStrategy, Norvane::App::OpenglCheckOutcome&)"
        "Norvane::App::OpenglCheckOutcome::OpenglCheckOutcome()"
        "Norvane::App::OpenglCheckOutcome::causeOfFailure() const"
        "Norvane::App::OpenglCheckOutcome::matchedLine() const"
        "Norvane::App::to_string[abi:cxx11](Norvane::App::OpenglCheckOutcome const&)"
        "Norvane::App::StartOpenglCheck("
        "OpenglErrorDialog::OpenglErrorDialog("
        "OpenglErrorDialog::setMode("
        "OpenglErrorDialog::staticMetaObject"
        "OpenglErrorDialog::metaObject() const"
        "Norvane::App::OpenglSwitchHelper::createSwitcher("
        "Norvane::App::OpenglSwitchHelper::currentImplementation()"
        "Norvane::EscapedText::escaped(")
    string(FIND "${symbols}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not exported: ${wanted}")
    endif()
endforeach()
# Names only, without their parameter lists. opengl-check learns what the check found through the
# public outcome only: no diagnostic seam is exported beside it. The block list's reader and
# matcher, which the tool's list commands use, come to the tool from the module's internal target:
# no host needs them from the library.
string(REGEX REPLACE "\\([^\n]*" "" names "${symbols}")
foreach(unwanted FillDevicesList readDevicesList downloadDevicesList runBlockListStep scanDevicesList
        judgeDevicesListAnswer storeDevicesList "EntryAutomaton::Nodes" curlGetDevicesList beginEarlyDevicesListFetch
        "App::diagnostics::" "OpenglSwitcher::" "showOneShotNoticeIfRequested" "OpenglErrorDialog::UI" "shippedCatalogue"
        "App::detail::" "Norvane::detail::" "OpenglCheckOutcomeAccess" "OpenglCheckOutcomeData" "BlockList::" "EntryAutomaton")
    string(FIND "${names}" "${unwanted}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "internal symbol exported: ${unwanted}")
    endif()
endforeach()
message(STATUS "exports are the public API only")

# The host library exports C++ names only: a plain C symbol there would belong to a static
# dependency (the stack-trace back end's backtrace_* functions) that every host would then link
# against as if it were our ABI. -DHOST_LIBRARY=
execute_process(COMMAND ${NM} -D --defined-only ${HOST_LIBRARY} OUTPUT_VARIABLE host_symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${HOST_LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n ]+\n" host_names "${host_symbols}")
list(TRANSFORM host_names STRIP)
set(plain_c)
foreach(name IN LISTS host_names)
    # The linker's own markers, and AddressSanitizer's indicators of our globals in a sanitized build.
    if(NOT name MATCHES "^_Z" AND NOT name MATCHES "^(_edata|_end|__bss_start|_init|_fini)$"
       AND NOT name MATCHES "^__odr_asan\\._Z")
        list(APPEND plain_c ${name})
    endif()
endforeach()
if(plain_c)
    message(FATAL_ERROR "the host library exports symbols of a static dependency: ${plain_c}")
endif()
if(NOT host_symbols MATCHES "_ZN7Norvane12GetCallStack")
    message(FATAL_ERROR "not exported: Norvane::GetCallStack")
endif()
# The probe's answer and its device facts are the host's to read; the probe's routes are not.
execute_process(COMMAND ${NM} -D -C --defined-only ${HOST_LIBRARY} OUTPUT_VARIABLE host_names RESULT_VARIABLE result)
foreach(wanted "Norvane::Ogl::OglInfo::majorVersion() const" "Norvane::Ogl::OglInfo::device() const"
        "Norvane::Ogl::OglDeviceFacts::pciVendorId() const" "Norvane::Ogl::QtOglInfoSource::Probe()")
    string(FIND "${host_names}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not exported: ${wanted}")
    endif()
endforeach()
foreach(unwanted "Norvane::Ogl::detail::" "Norvane::detail::" "OglInfoData" "OglDeviceFactsData" "QtOglInfoSource::Private"
        "IniDocument" "SettingsFile")
    string(FIND "${host_names}" "${unwanted}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "internal symbol of the host library exported: ${unwanted}")
    endif()
endforeach()
message(STATUS "the host library exports C++ names of its own only")

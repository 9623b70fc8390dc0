# The shared library exports its public API and none of its internals. -DLIBRARY= -DNM=
execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(wanted
        "Norvane::App::InitializeOpengl("
        "Norvane::App::StartOpenglCheck("
        "OpenglErrorDialog::OpenglErrorDialog("
        "OpenglErrorDialog::setMode("
        "OpenglErrorDialog::staticMetaObject"
        "OpenglErrorDialog::metaObject() const"
        "Norvane::App::OpenglSwitchHelper::createSwitcher("
        "Norvane::App::OpenglSwitchHelper::currentImplementation()")
    string(FIND "${symbols}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not exported: ${wanted}")
    endif()
endforeach()
# Names only, without their parameter lists: the diagnostic seam that opengl-check uses takes an
# internal type as its argument.
string(REGEX REPLACE "\\([^\n]*" "" names "${symbols}")
string(FIND "${names}" "Norvane::App::diagnostics::setBlockListObserver" at)
if(at EQUAL -1)
    message(FATAL_ERROR "not exported: the block-list observer of opengl-check")
endif()
string(FIND "${names}" "Norvane::App::diagnostics::setHostNameLookup" at)
if(at EQUAL -1)
    message(FATAL_ERROR "not exported: the resolver seam of the tests")
endif()
foreach(unwanted FillDevicesList readDevicesList devicesListEntry downloadDevicesList runBlockListStep
        notifyBlockListObserver httpGetDevicesList beginEarlyDevicesListFetch "OpenglSwitcher::"
        "showOneShotNoticeIfRequested" "OpenglErrorDialog::UI"
        "App::detail::")
    string(FIND "${names}" "${unwanted}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "internal symbol exported: ${unwanted}")
    endif()
endforeach()
message(STATUS "exports are the public API only")

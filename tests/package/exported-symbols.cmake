# The shared library exports its public API and none of its internals. -DLIBRARY= -DNM=
execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(wanted
        "Norvane::App::InitializeOpengl("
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
foreach(unwanted FillDevicesList readDevicesList devicesListEntry downloadDevicesList runBlockListStep
        "OpenglSwitcher::" "showOneShotNoticeIfRequested" "OpenglErrorDialog::UI" "App::detail::")
    string(FIND "${symbols}" "${unwanted}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "internal symbol exported: ${unwanted}")
    endif()
endforeach()
message(STATUS "exports are the public API only")

# The shared library exports its public API and none of its internals. -DLIBRARY= -DNM=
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
        "OpenglErrorDialog::OpenglErrorDialog("
        "OpenglErrorDialog::setMode("
        "OpenglErrorDialog::staticMetaObject"
        "OpenglErrorDialog::metaObject() const"
        "Norvane::App::OpenglSwitchHelper::createSwitcher("
        "Norvane::App::OpenglSwitchHelper::currentImplementation()"
        # The block list's public face (OpenglSwitcherAPI/BlockList.h), for the list tools.
        "Norvane::BlockList::forEachLine(QString const&"
        "Norvane::BlockList::forEachLine(int"
        "Norvane::BlockList::entryOf("
        "Norvane::BlockList::entryBlocks("
        "Norvane::BlockList::describeFileError("
        "Norvane::BlockList::checkedListMaxBytes()"
        "Norvane::BlockList::downloadServer()"
        "Norvane::BlockList::downloadUrl()"
        "Norvane::BlockList::cacheFilePath()"
        "Norvane::BlockList::EntryAutomaton::EntryAutomaton("
        "Norvane::BlockList::EntryAutomaton::firstIn("
        "Norvane::BlockList::EntryAutomaton::firstContainedIn("
        "Norvane::BlockList::EntryAutomaton::forEachIn(")
    string(FIND "${symbols}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not exported: ${wanted}")
    endif()
endforeach()
# Names only, without their parameter lists. opengl-check learns what the check found through the
# public outcome only: no diagnostic seam is exported beside it.
string(REGEX REPLACE "\\([^\n]*" "" names "${symbols}")
foreach(unwanted FillDevicesList readDevicesList downloadDevicesList runBlockListStep scanDevicesList
        judgeDevicesListAnswer storeDevicesList "EntryAutomaton::Nodes"
        "App::diagnostics::" "OpenglSwitcher::" "showOneShotNoticeIfRequested" "OpenglErrorDialog::UI" "shippedCatalogue"
        "App::detail::" "OpenglCheckOutcomeAccess" "OpenglCheckOutcomeData")
    string(FIND "${names}" "${unwanted}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "internal symbol exported: ${unwanted}")
    endif()
endforeach()
message(STATUS "exports are the public API only")

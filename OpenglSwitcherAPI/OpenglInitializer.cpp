// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <OpenglSwitcherAPI/OpenglInitializer.h>
#include <OpenglSwitcherAPI/OpenglSwitchHelper.h>

#include "BlockListEarlyDownload_p.h"
#include "BlockListStep_p.h"
#include "OneShotNotice_p.h"
#include "OpenglCheckOutcome_p.h"
#include "SettingsKeys_p.h"

#include <host/CallStack.h>
#include <host/OglManager.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/throw_exception.hpp>

#include <glog/logging.h>

#include <QCoreApplication>
#include <QThread>

#include <optional>
#include <stdexcept>
#include <string>

namespace Norvane::App {
namespace {

// The throw location names the function the same way on every compiler (gcc's
// __PRETTY_FUNCTION__ would spell the argument types differently).
const char initializeOpenglSignature[] =
    "Norvane::App::OpenglStatus Norvane::App::InitializeOpengl(const std::shared_ptr<ISettingsManager> &, "
    "const std::shared_ptr<ICustomizationManager> &, const std::shared_ptr<ILinksManager> &, QWidget *, "
    "Norvane::App::InitializationStrategy)";

// What the probe said to the version query, and the failure reason the log line carries.
struct VersionProbe
{
    OpenglCheckOutcome::Probe result = OpenglCheckOutcome::Probe::Supported;
    std::optional<int> version; // empty when the query threw
    std::string reason;         // empty when the version passed
};

// Asks the probe for the OpenGL version. This is the one place where the check catches
// anything: a probe that cannot answer fails the check instead of escaping from it.
VersionProbe probeOpenglVersion()
{
    VersionProbe probe;
    try {
        probe.version = Ogl::OglManager::GetInstance().GetOglVersion();
        if (*probe.version < 3) {
            probe.result = OpenglCheckOutcome::Probe::UnsupportedVersion;
            probe.reason = "OglManager::GetOglVersion() returned unsupported version";
        }
    } catch (const std::exception& e) {
        probe.result = OpenglCheckOutcome::Probe::ThrewStdException;
        probe.version.reset();
        probe.reason = "std::exception has been thrown in OglManager::GetOglVersion(). Diag info = " +
                       boost::diagnostic_information(e);
    } catch (...) {
        probe.result = OpenglCheckOutcome::Probe::ThrewOther;
        probe.version.reset();
        probe.reason = "Unknown exception has been thrown in OglManager::GetOglVersion(). Diag info = " +
                       boost::diagnostic_information(boost::current_exception());
    }
    return probe;
}

// Misuse is reported before the check calls the host or writes anything: a null store would
// crash it, and off the GUI thread the notice and the download's event loop would run on a
// thread that has no business showing windows.
void requireUsableCall(const std::shared_ptr<ISettingsManager>& settings)
{
    if (!settings)
        BOOST_THROW_EXCEPTION(std::invalid_argument(
            "Norvane::App::InitializeOpengl: the argument settings is null; the check needs the "
            "application's settings store"));
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        BOOST_THROW_EXCEPTION(std::logic_error(
            "Norvane::App::InitializeOpengl: the check must run on the GUI thread, the thread of "
            "the QApplication"));
}

// The check waits for the block list in a nested event loop (and the notice in its own), where
// the host's timers and queued slots run. One of them that calls the check again would begin a
// second check inside the first, on the same store and download: it is refused, and the first
// goes on. Only the GUI thread runs checks, so a plain flag holds it.
bool checkRunning = false;

class RunningCheck
{
public:
    RunningCheck()
    {
        if (checkRunning)
            BOOST_THROW_EXCEPTION(std::logic_error(
                "Norvane::App::InitializeOpengl: called while another check runs (from a timer or slot "
                "that ran during that check's wait); that check goes on, and this call did nothing"));
        checkRunning = true;
    }
    ~RunningCheck() { checkRunning = false; }
    RunningCheck(const RunningCheck&) = delete;
    RunningCheck& operator=(const RunningCheck&) = delete;
};

OpenglStatus runCheck(const std::shared_ptr<ISettingsManager>& settings,
                      const std::shared_ptr<ICustomizationManager>& customization,
                      const std::shared_ptr<ILinksManager>& links, QWidget* parent,
                      InitializationStrategy strategy, OpenglCheckOutcome* filled)
{
    requireUsableCall(settings);
    const RunningCheck running;

    const VersionProbe probe = probeOpenglVersion();
    bool passed = probe.reason.empty();

    detail::OpenglCheckOutcomeData found;
    found.strategy = strategy == Strict ? Strict : Tolerant;
    found.probe = probe.result;
    found.openglVersion = probe.version;
    found.failureReason = probe.reason;

    if (passed)
        found.noticeShown = showOneShotNoticeIfRequested(*settings, customization, links, parent);

    const OpenglImplementation implementation = OpenglSwitchHelper::currentImplementation();

    // After a pass the counter is prepared afresh; only a failed probe reads what is stored.
    // Its key is spelled once, for the library and for opengl-check, in SettingsKeys_p.h.
    const int failureCount =
        passed ? (implementation == Software ? 1 : 0) : settings->GetInt(settingsKeys::failureCount(), 0);
    found.failureCount = failureCount;

    // The block list is consulted (and its cache refreshed) even after a failed probe; a blocked
    // renderer fails the check with an empty reason.
    if (strategy == Strict) {
        found.blockList = BlockList::runBlockListStep();
        passed = passed && !found.blockList->blocked();
    } else {
        // A download begun early for a Strict check that turned Tolerant is dropped unread.
        BlockList::takeEarlyDevicesListFetch();
    }
    found.passed = passed;

    if (!passed) {
        const OpenglCheckOutcome outcome = detail::OpenglCheckOutcomeAccess::make(std::move(found));
        if (filled)
            *filled = outcome;
        LOG(ERROR) << "Failed to initialize OpenGL. Reason='" << probe.reason
                   << "'. Failure count=" << failureCount;
        // What boost::throw_exception throws, built here so that it carries the outcome: the same
        // type, message, stack and location.
        boost::wrapexcept<std::logic_error> failure(
            AddStack(std::logic_error("OpenGL initialization failed")),
            boost::source_location(__FILE__, __LINE__, initializeOpenglSignature));
        failure << OpenglCheckOutcomeInfo(outcome);
        throw failure;
    }

    settings->SetInt(settingsKeys::failureCount(), failureCount);
    // A passed check makes its record only for a host that asked for it.
    if (filled)
        *filled = detail::OpenglCheckOutcomeAccess::make(std::move(found));
    return Success;
}

} // namespace

void StartOpenglCheck(InitializationStrategy strategy)
{
    Ogl::OglManager::GetInstance().StartProbe();
    if (strategy == Strict)
        BlockList::beginEarlyDevicesListFetch();
}

OpenglStatus InitializeOpengl(const std::shared_ptr<ISettingsManager>& settings,
                              const std::shared_ptr<ICustomizationManager>& customization,
                              const std::shared_ptr<ILinksManager>& links, QWidget* parent,
                              InitializationStrategy strategy)
{
    return runCheck(settings, customization, links, parent, strategy, nullptr);
}

OpenglStatus InitializeOpengl(const std::shared_ptr<ISettingsManager>& settings,
                              const std::shared_ptr<ICustomizationManager>& customization,
                              const std::shared_ptr<ILinksManager>& links, QWidget* parent,
                              InitializationStrategy strategy, OpenglCheckOutcome& outcome)
{
    return runCheck(settings, customization, links, parent, strategy, &outcome);
}

} // namespace Norvane::App

#include <OpenglSwitcherAPI/OpenglInitializer.h>
#include <OpenglSwitcherAPI/OpenglSwitchHelper.h>

#include "BlockListObserver_p.h"
#include "BlockListStep_p.h"
#include "OneShotNotice.h"
#include "SettingsKeys_p.h"

#include <host/CallStack.h>
#include <host/OglManager.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/throw_exception.hpp>

#include <glog/logging.h>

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

// Asks the probe for the OpenGL version. Returns the failure reason, empty when the version
// passed. This is the one place where the check catches anything: a probe that cannot answer
// fails the check instead of escaping from it.
std::string probeOpenglVersion()
{
    std::string reason;
    try {
        if (Ogl::OglManager::GetInstance().GetOglVersion() < 3)
            reason = "OglManager::GetOglVersion() returned unsupported version";
    } catch (const std::exception& e) {
        reason = "std::exception has been thrown in OglManager::GetOglVersion(). Diag info = " +
                 boost::diagnostic_information(e);
    } catch (...) {
        reason = "Unknown exception has been thrown in OglManager::GetOglVersion(). Diag info = " +
                 boost::diagnostic_information(boost::current_exception());
    }
    return reason;
}

} // namespace

OpenglStatus InitializeOpengl(const std::shared_ptr<ISettingsManager>& settings,
                              const std::shared_ptr<ICustomizationManager>& customization,
                              const std::shared_ptr<ILinksManager>& links, QWidget* parent,
                              InitializationStrategy strategy)
{
    const std::string reason = probeOpenglVersion();
    bool passed = reason.empty();

    if (passed)
        showOneShotNoticeIfRequested(*settings, customization, links, parent);

    const OpenglImplementation implementation = OpenglSwitchHelper::currentImplementation();

    // After a pass the counter is prepared afresh; only a failed probe reads what is stored.
    // Its key is spelled once, for the library and for opengl-check, in SettingsKeys_p.h.
    const int failureCount =
        passed ? (implementation == Software ? 1 : 0) : settings->GetInt(settingsKeys::failureCount(), 0);

    // The block list is consulted (and its cache refreshed) even after a failed probe; a blocked
    // renderer fails the check with an empty reason.
    if (strategy == Strict) {
        const detail::BlockListOutcome outcome = detail::runBlockListStep();
        diagnostics::notifyBlockListObserver(outcome);
        passed = passed && !outcome.blocked();
    }

    if (!passed) {
        LOG(ERROR) << "Failed to initialize OpenGL. Reason='" << reason
                   << "'. Failure count=" << failureCount;
        boost::throw_exception(AddStack(std::logic_error("OpenGL initialization failed")),
                               boost::source_location(__FILE__, __LINE__, initializeOpenglSignature));
    }

    settings->SetInt(settingsKeys::failureCount(), failureCount);
    return Success;
}

} // namespace Norvane::App

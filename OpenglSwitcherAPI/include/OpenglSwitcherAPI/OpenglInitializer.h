#pragma once

#include <OpenglSwitcherAPI/OpenglCheckOutcome.h>
#include <OpenglSwitcherAPI/OpenglTypes.h>
#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

#include <host/ICustomizationManager.h>
#include <host/ILinksManager.h>
#include <host/ISettingsManager.h>

#include <memory>

class QWidget;

namespace Norvane::App {

// The start-up check. Call it once on the GUI thread before the renderer comes up.
//
// It probes the OpenGL version (3 or more passes). After a passed probe it shows a one-shot
// driver-update notice when the settings store holds "showSwitchDescription" (and removes the
// key). Under Strict it also downloads the renderer block list (waiting at most 2000 ms in a
// nested event loop), caches it in the application's data directory and fails when an entry
// occurs in the renderer string.
//
// On success it stores "openglFailureCount" = 0 (1 when the software implementation is in use)
// and returns Success. On failure it logs one ERROR line through glog,
//   Failed to initialize OpenGL. Reason='<reason>'. Failure count=<counter>
// where the counter is the value the check prepared (the stored one after a failed probe, 0 or 1
// after a passed one), leaves the stored counter as it was and throws
// boost::wrapexcept<std::logic_error> whose what() is "OpenGL initialization failed", a newline
// and the call stack. It carries what the check found as OpenglCheckOutcomeInfo, from which the
// host picks the dialog's cause. Exceptions of the host services (other than the probe's version
// query) pass through unchanged.
//
// Misuse is thrown before the check writes or logs anything:
// - a null settings store throws std::invalid_argument naming the argument, before any host call;
// - a null customization service or links manager while the settings store holds the notice
//   request ("showSwitchDescription") throws std::invalid_argument naming the argument, and the
//   request stays stored for the next start; otherwise both may be null;
// - a call off the GUI thread (or without a QApplication) throws std::logic_error saying that the
//   check must run on the GUI thread.
// These exceptions carry no OpenglCheckOutcomeInfo. parent may be null.
OPENGLSWITCHERAPI_EXPORT OpenglStatus InitializeOpengl(
    const std::shared_ptr<ISettingsManager>& settings,
    const std::shared_ptr<ICustomizationManager>& customization, const std::shared_ptr<ILinksManager>& links,
    QWidget* parent, InitializationStrategy strategy);

/// The same check, which also fills in what it found: on a pass before it returns, on a failure
/// before it throws (the exception carries the same outcome). When the check itself does not
/// finish (misuse, a host service's exception), @p outcome is left as it was.
OPENGLSWITCHERAPI_EXPORT OpenglStatus InitializeOpengl(
    const std::shared_ptr<ISettingsManager>& settings,
    const std::shared_ptr<ICustomizationManager>& customization, const std::shared_ptr<ILinksManager>& links,
    QWidget* parent, InitializationStrategy strategy, OpenglCheckOutcome& outcome);

} // namespace Norvane::App

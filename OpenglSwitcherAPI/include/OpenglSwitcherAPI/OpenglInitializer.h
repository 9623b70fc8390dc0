// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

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

/// Begins the start-up check's slow parts, so that InitializeOpengl later finds them done: the
/// OpenGL probe (OglManager::StartProbe()) and, under Strict, the download of the renderer block
/// list. Call it on the GUI thread right after the QApplication exists, then go on with the rest
/// of the start-up; it returns at once, and of the host's services it calls only the probe's
/// StartProbe().
///
/// InitializeOpengl then collects both and decides, logs, stores and calls the host exactly as it
/// would have without the early start. The download's 2000 ms bound counts from this call, so a
/// check that comes later waits only for what is left of it; what the server sent is held in
/// memory and stored, read back and matched inside the check, so a host that ends before its
/// check writes no cache. The download goes to the server named when it starts
/// (NORVANE_DOWNLOAD_SERVER at this call). The proxy is asked of Qt at once, and again when the
/// check collects the download: a host that sets or drops its proxy after this call (once its
/// preferences are read) gets a download that starts again through the route Qt answers at its
/// check, within the same bound.
///
/// Every combination is harmless:
/// - a Tolerant check drops a download begun for Strict, unread, and writes nothing;
/// - a Strict check after a Tolerant start (or none) downloads itself, as without an early start;
/// - a second early start while the first waits for its check changes nothing;
/// - only the first check collects the early download; a later check downloads afresh;
/// - the application may end while the probe or the download runs: the download is stopped at
///   once and nothing is stored.
/// \code
/// QApplication app(argc, argv);
/// Norvane::App::StartOpenglCheck(Norvane::App::Strict);
/// // ... the rest of the start-up: settings, main window ...
/// Norvane::App::InitializeOpengl(settings, customization, links, &window, Norvane::App::Strict);
/// \endcode
/// @since 1.1
OPENGLSWITCHERAPI_EXPORT void StartOpenglCheck(InitializationStrategy strategy);

/// The start-up check. Call it once on the GUI thread before the renderer comes up.
///
/// It probes the OpenGL version (3 or more passes). After a passed probe it shows a one-shot
/// driver-update notice when the settings store holds "showSwitchDescription" (and removes the
/// key). Under Strict it also downloads the renderer block list (waiting at most 2000 ms from the
/// download's start in a nested event loop, the GUI thread's other events still delivered), caches it in the
/// application's data directory and fails when an entry occurs in the renderer string.
///
/// On success it stores "openglFailureCount" = 0 (1 when the software implementation is in use)
/// and returns Success. On failure it logs one ERROR line through glog,
///   Failed to initialize OpenGL. Reason='\<reason\>'. Failure count=\<counter\>
/// where the counter is the value the check prepared (the stored one after a failed probe, 0 or 1
/// after a passed one), leaves the stored counter as it was and throws
/// boost::wrapexcept<std::logic_error> whose what() is "OpenGL initialization failed", a newline
/// and the call stack. It carries what the check found as OpenglCheckOutcomeInfo, from which the
/// host picks the dialog's cause. Exceptions of the host services (other than the probe's version
/// query) pass through unchanged.
///
/// Misuse is thrown before the check writes or logs anything:
/// - a null settings store throws std::invalid_argument naming the argument, before any host call;
/// - a null customization service or links manager while the settings store holds the notice
///   request ("showSwitchDescription") throws std::invalid_argument naming the argument, and the
///   request stays stored for the next start; otherwise both may be null;
/// - a call off the GUI thread (or without a QApplication) throws std::logic_error saying that the
///   check must run on the GUI thread.
/// These exceptions carry no OpenglCheckOutcomeInfo. parent may be null.
/// \code
/// try {
///     Norvane::App::InitializeOpengl(settings, customization, links, &window, Norvane::App::Strict);
/// } catch (const std::logic_error& failure) {
///     std::cerr << boost::diagnostic_information(failure); // the stack and the throw location
/// }
/// \endcode
/// \throws boost::wrapexcept<std::logic_error> "OpenGL initialization failed" when the check fails,
///         with the call stack and an OpenglCheckOutcomeInfo.
/// \throws std::invalid_argument for a null settings store, or a null customization service or
///         links manager while the notice is requested.
/// \throws std::logic_error off the GUI thread or without a QApplication.
/// @since 1.0
OPENGLSWITCHERAPI_EXPORT OpenglStatus InitializeOpengl(
    const std::shared_ptr<ISettingsManager>& settings,
    const std::shared_ptr<ICustomizationManager>& customization, const std::shared_ptr<ILinksManager>& links,
    QWidget* parent, InitializationStrategy strategy);

/// The same check, which also fills in what it found: on a pass before it returns, on a failure
/// before it throws (the exception carries the same outcome). When the check itself does not
/// finish (misuse, a host service's exception), @p outcome is left as it was.
/// \throws boost::wrapexcept<std::logic_error> when the check fails, as the overload above.
/// \throws std::invalid_argument and std::logic_error on misuse, as the overload above.
/// @since 1.1
OPENGLSWITCHERAPI_EXPORT OpenglStatus InitializeOpengl(
    const std::shared_ptr<ISettingsManager>& settings,
    const std::shared_ptr<ICustomizationManager>& customization, const std::shared_ptr<ILinksManager>& links,
    QWidget* parent, InitializationStrategy strategy, OpenglCheckOutcome& outcome);

} // namespace Norvane::App

#pragma once

#include <OpenglSwitcherAPI/OpenglTypes.h>
#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

#include <host/ICustomizationManager.h>
#include <host/ILinksManager.h>
#include <host/ISettingsManager.h>

#include <memory>

class QWidget;

namespace Norvane::App {

/// The start-up check. Call it once on the GUI thread before the renderer comes up.
///
/// It probes the OpenGL version (3 or more passes). After a passed probe it shows a one-shot
/// driver-update notice when the settings store holds "showSwitchDescription" (and removes the
/// key). Under Strict it also downloads the renderer block list (waiting at most 2000 ms in a
/// nested event loop), caches it in the application's data directory and fails when an entry
/// occurs in the renderer string.
///
/// On success it stores "openglFailureCount" = 0 (1 when the software implementation is in use)
/// and returns Success. On failure it logs one ERROR line through glog,
///   Failed to initialize OpenGL. Reason='\<reason\>'. Failure count=\<stored counter\>
/// leaves the counter as it was and throws boost::wrapexcept<std::logic_error> whose what() is
/// "OpenGL initialization failed", a newline and the call stack. Exceptions of the host services
/// (other than the probe's version query) pass through unchanged.
///
/// The settings store must not be null; customization and links are used only by the notice.
/// parent may be null.
OPENGLSWITCHERAPI_EXPORT OpenglStatus InitializeOpengl(
    const std::shared_ptr<ISettingsManager>& settings,
    const std::shared_ptr<ICustomizationManager>& customization, const std::shared_ptr<ILinksManager>& links,
    QWidget* parent, InitializationStrategy strategy);

} // namespace Norvane::App

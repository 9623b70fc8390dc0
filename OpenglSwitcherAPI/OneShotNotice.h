#pragma once

#include <host/ICustomizationManager.h>
#include <host/ILinksManager.h>
#include <host/ISettingsManager.h>

#include <memory>

class QWidget;

namespace Norvane::App {

// Shows the driver-update notice once when the application has stored "showSwitchDescription",
// removing the request first. Runs only after a passed version probe; never fails the check.
void showOneShotNoticeIfRequested(ISettingsManager& settings,
                                  const std::shared_ptr<ICustomizationManager>& customization,
                                  const std::shared_ptr<ILinksManager>& links, QWidget* parent);

} // namespace Norvane::App

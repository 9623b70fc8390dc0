// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be removed.
//
// We mean it.

#include <host/ICustomizationManager.h>
#include <host/ILinksManager.h>
#include <host/ISettingsManager.h>

#include <memory>

class QWidget;

namespace Norvane::App {

// Shows the driver-update notice once when the application has stored "showSwitchDescription",
// removing the request first. Runs only after a passed version probe; never fails the check.
// Returns whether it showed the notice. A null customization service or links manager while the
// request is stored throws std::invalid_argument before the request is removed, so that it
// stays for the next start.
bool showOneShotNoticeIfRequested(ISettingsManager& settings,
                                  const std::shared_ptr<ICustomizationManager>& customization,
                                  const std::shared_ptr<ILinksManager>& links, QWidget* parent);

} // namespace Norvane::App

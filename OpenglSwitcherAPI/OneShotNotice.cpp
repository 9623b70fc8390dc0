// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "OneShotNotice_p.h"

#include "SettingsKeys_p.h"

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>

#include <QIcon>

#include <boost/throw_exception.hpp>

#include <stdexcept>

namespace Norvane::App {

bool showOneShotNoticeIfRequested(ISettingsManager& settings,
                                  const std::shared_ptr<ICustomizationManager>& customization,
                                  const std::shared_ptr<ILinksManager>& links, QWidget* parent)
{
    const std::string requestKey = settingsKeys::showSwitchDescription();
    if (!settings.Contains(requestKey))
        return false;
    if (!customization)
        BOOST_THROW_EXCEPTION(std::invalid_argument(
            "Norvane::App::InitializeOpengl: the argument customization is null, but the settings store "
            "holds \"showSwitchDescription\" and the notice needs the window icon"));
    if (!links)
        BOOST_THROW_EXCEPTION(std::invalid_argument(
            "Norvane::App::InitializeOpengl: the argument links is null, but the settings store holds "
            "\"showSwitchDescription\" and the notice needs the driver-download link"));
    // Consumed before anything is shown: a notice that crashes the application is not shown again.
    settings.Remove(requestKey);

    std::shared_ptr<ILinksGenerator> generator = links;
    OpenglErrorDialog notice(parent, generator, ObsoleteDriver, Tolerant);
    generator.reset();

    const std::string iconPath = customization->GetWindowIconPath();
    notice.setWindowIcon(QIcon(QString::fromUtf8(iconPath.c_str()))); // up to the first NUL
    notice.setMode(OpenglErrorDialog::DriverUpdate, Tolerant);
    notice.exec(); // informs only: the user's answer changes nothing
    return true;
}

} // namespace Norvane::App

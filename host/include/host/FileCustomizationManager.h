// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/ICustomizationManager.h>
#include <host/norvanehost_export.h>

namespace Norvane::App {

/// The default customization service: the window icon is a file (or Qt resource) path given at
/// construction; the default is the icon that the host layer carries as a Qt resource.
/// @since 1.0
class NORVANEHOST_EXPORT FileCustomizationManager : public ICustomizationManager
{
public:
    /// The Qt resource path of the host layer's own window icon.
    static const char* const defaultWindowIconPath;

    /// A service that answers windowIconPath.
    explicit FileCustomizationManager(std::string windowIconPath = defaultWindowIconPath);

    std::string GetWindowIconPath() const override;

private:
    std::string m_windowIconPath;
};

} // namespace Norvane::App

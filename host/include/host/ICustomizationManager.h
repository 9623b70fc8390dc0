// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>
#include <string>

namespace Norvane::App {

/// The application's branding: what its windows look like.
/// @since 1.0
class NORVANEHOST_EXPORT ICustomizationManager
{
public:
    virtual ~ICustomizationManager() = default;

    /// File path (or Qt resource path) of the application's window icon, as UTF-8.
    virtual std::string GetWindowIconPath() const = 0;
};

} // namespace Norvane::App

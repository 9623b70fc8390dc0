// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/URLKeys.h>
#include <host/norvanehost_export.h>

#include <QString>

namespace Norvane::App {

/// Turns a link key into the URL the application offers for it.
/// @since 1.0
class NORVANEHOST_EXPORT ILinksGenerator
{
public:
    virtual ~ILinksGenerator() = default;

    /// Must not throw: the error dialog calls it while it is being shown.
    virtual QString GetLink(URLKeys key) const = 0;
};

} // namespace Norvane::App

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/ILinksGenerator.h>
#include <host/norvanehost_export.h>

namespace Norvane::App {

/// The application's links service. The OpenGL library only uses it as a links generator.
/// @since 1.0
class NORVANEHOST_EXPORT ILinksManager : public virtual ILinksGenerator
{
public:
    ~ILinksManager() override = default;
};

} // namespace Norvane::App

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/OglInfo.h>
#include <host/norvanehost_export.h>

namespace Norvane::Ogl {

/// Where OglManager gets its answers from. The process's default source asks the real driver;
/// a host or a test installs another one with OglManager::SetInfoSource().
/// @since 1.0
class NORVANEHOST_EXPORT IOglInfoSource
{
public:
    virtual ~IOglInfoSource() = default;

    /// Throws (any type) when the driver cannot be asked; OglManager passes the exception on.
    /// \throws any type when the driver cannot be asked.
    virtual OglInfo Probe() = 0;
};

} // namespace Norvane::Ogl

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>

#include <cstdint>

namespace Norvane {

/// Interface of intrusively counted objects handed out to the application.
/// @since 1.0
class NORVANEHOST_EXPORT IRefCountable
{
public:
    virtual ~IRefCountable();

    /// Adds a reference; returns the count after it.
    virtual std::int32_t AddRef() const = 0;
    /// The current number of references.
    virtual std::int32_t GetRefCount() const = 0;
    /// Returns the references left; at zero the object has deleted itself.
    virtual std::int32_t Release() const = 0;
};

/// The hooks through which boost::intrusive_ptr counts IRefCountable objects (found by
/// argument-dependent lookup for every class derived from IRefCountable).
/// @since 1.0
NORVANEHOST_EXPORT void intrusive_ptr_add_ref(const IRefCountable* object);
/// Drops the reference that an intrusive pointer held.
/// @since 1.0
NORVANEHOST_EXPORT void intrusive_ptr_release(const IRefCountable* object);

} // namespace Norvane

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>

#include <atomic>
#include <cstdint>

namespace Norvane {

/// The reference count an IRefCountable keeps as a member. It is atomic so that a counted object
/// may be passed between threads; the owner deletes itself when ReleaseImpl() returns zero.
/// @since 1.0
class NORVANEHOST_EXPORT RefCountImpl
{
public:
    RefCountImpl() = default;
    RefCountImpl(const RefCountImpl&) = delete;
    RefCountImpl& operator=(const RefCountImpl&) = delete;

    /// Adds a reference; returns the count after it.
    std::int32_t AddRefImpl() const;
    /// The current count.
    std::int32_t GetRefCountImpl() const;
    /// Drops a reference; returns the count after it.
    std::int32_t ReleaseImpl() const;

private:
    mutable std::atomic<std::int32_t> m_count{0};
};

} // namespace Norvane

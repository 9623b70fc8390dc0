// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/IRefCountable.h>
#include <host/norvanehost_export.h>

#include <string>

namespace Norvane::Tracking {

/// The application's usage tracker, held through boost::intrusive_ptr.
/// @since 1.0
class NORVANEHOST_EXPORT IApplicationTracker : public virtual IRefCountable
{
public:
    ~IApplicationTracker() override = default;

    /// Records one usage event.
    virtual void TrackEvent(const std::string& category, const std::string& action) = 0;
};

} // namespace Norvane::Tracking

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>
#include <string>

namespace Norvane::App {

/// The application's persistent key-value store. Keys are UTF-8; the OpenGL check reads and writes
/// only integers, and tests only the presence of its one-shot notice request.
/// @since 1.0
class NORVANEHOST_EXPORT ISettingsManager
{
public:
    virtual ~ISettingsManager() = default;

    /// Whether the store holds the key.
    virtual bool Contains(const std::string& key) const = 0;
    /// Removes the key; a key that is not there is no error.
    virtual void Remove(const std::string& key) = 0;
    /// The key's integer value; defaultValue where the key is missing or holds no integer.
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    /// Stores the integer under the key.
    virtual void SetInt(const std::string& key, int value) = 0;
};

} // namespace Norvane::App

#pragma once

#include <host/norvanehost_export.h>
#include <string>

namespace Norvane::App {

// The application's persistent key-value store. Keys are UTF-8; the OpenGL check reads and writes
// only integers, and tests only the presence of its one-shot notice request.
class NORVANEHOST_EXPORT ISettingsManager
{
public:
    virtual ~ISettingsManager() = default;

    virtual bool Contains(const std::string& key) const = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
};

} // namespace Norvane::App

#pragma once

#include <host/ISettingsManager.h>

#include <map>
#include <string>

// A settings store in memory, so that the benchmarks measure the check and not a disk.
class MemorySettings : public Norvane::App::ISettingsManager
{
public:
    bool Contains(const std::string& key) const override { return m_values.count(key) != 0; }
    void Remove(const std::string& key) override { m_values.erase(key); }
    int GetInt(const std::string& key, int defaultValue) const override
    {
        const auto it = m_values.find(key);
        return it == m_values.end() ? defaultValue : it->second;
    }
    void SetInt(const std::string& key, int value) override { m_values[key] = value; }

private:
    std::map<std::string, int> m_values;
};


// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "CallJournal.h"

#include <host/ISettingsManager.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

// An in-memory settings store that writes every call into a journal and can be told to throw
// from one of its operations. Without either it costs a map look-up a call, so the benchmarks
// measure the check and not a disk.
class FakeSettingsManager : public Norvane::App::ISettingsManager
{
public:
    explicit FakeSettingsManager(CallJournal* journal = nullptr) : m_journal(journal) {}

    std::map<std::string, int> values;
    std::function<void(const std::string& operation)> throwFrom; // called first by every operation

    bool Contains(const std::string& key) const override
    {
        if (observed())
            note("Contains " + key);
        return values.count(key) != 0;
    }
    void Remove(const std::string& key) override
    {
        if (observed())
            note("Remove " + key);
        values.erase(key);
    }
    int GetInt(const std::string& key, int defaultValue) const override
    {
        if (observed())
            note("GetInt " + key + " " + std::to_string(defaultValue));
        const auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void SetInt(const std::string& key, int value) override
    {
        if (observed())
            note("SetInt " + key + " " + std::to_string(value));
        values[key] = value;
    }

    std::optional<int> value(const std::string& key) const
    {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<int>(it->second);
    }

private:
    bool observed() const { return m_journal || throwFrom; }
    void note(const std::string& call) const
    {
        if (m_journal)
            m_journal->push_back(call);
        if (throwFrom)
            throwFrom(call.substr(0, call.find(' ')));
    }

    CallJournal* m_journal;
};

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "CallJournal.h"

#include <host/IOglInfoSource.h>
#include <host/OglManager.h>

#include <functional>
#include <memory>

// A probe source that answers what the test tells it (or throws it), writing each probe into a
// journal. Installed for the whole process by ScopedInfoSource.
class ScriptedInfoSource : public Norvane::Ogl::IOglInfoSource
{
public:
    std::function<Norvane::Ogl::OglInfo()> answer;
    CallJournal* journal = nullptr;
    int probes = 0;

    Norvane::Ogl::OglInfo Probe() override
    {
        ++probes;
        if (journal)
            journal->push_back("probe");
        return answer();
    }
};

// Installs a source for its lifetime and restores the previous one afterwards.
class ScopedInfoSource
{
public:
    explicit ScopedInfoSource(std::shared_ptr<Norvane::Ogl::IOglInfoSource> source)
        : m_previous(Norvane::Ogl::OglManager::GetInstance().GetInfoSource())
    {
        Norvane::Ogl::OglManager::GetInstance().SetInfoSource(std::move(source));
    }
    ~ScopedInfoSource() { Norvane::Ogl::OglManager::GetInstance().SetInfoSource(m_previous); }
    ScopedInfoSource(const ScopedInfoSource&) = delete;
    ScopedInfoSource& operator=(const ScopedInfoSource&) = delete;

private:
    std::shared_ptr<Norvane::Ogl::IOglInfoSource> m_previous;
};

inline Norvane::Ogl::OglInfo oglInfo(int major, const std::string& renderer = "Test Renderer 9000")
{
    Norvane::Ogl::OglInfo info;
    info.setMajorVersion(major);
    info.setVersionString(std::to_string(major) + ".0 Test");
    info.setRenderer(renderer);
    info.setVendor("Test Vendor");
    return info;
}

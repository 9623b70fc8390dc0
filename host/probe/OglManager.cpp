// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/OglManager.h>
#include <host/QtOglInfoSource.h>

namespace Norvane::Ogl {

OglManager::OglManager() : m_source(std::make_shared<QtOglInfoSource>())
{}

OglManager& OglManager::GetInstance()
{
    // Never destroyed: a host's static objects may ask the probe from their destructors, in any
    // order, and the real source's worker is finished at the application's or the process's end.
    static auto* const instance = new OglManager;
    return *instance;
}

void OglManager::StartProbe()
{
    if (const auto real = std::dynamic_pointer_cast<QtOglInfoSource>(GetInfoSource()))
        real->StartProbe();
}

int OglManager::GetOglVersion()
{
    return GetInfo().majorVersion();
}

std::string OglManager::GetRenderer() const
{
    return GetInfo().renderer();
}

std::string OglManager::GetVendor() const
{
    return GetInfo().vendor();
}

std::string OglManager::GetVersionString() const
{
    return GetInfo().versionString();
}

OglInfo OglManager::GetInfo() const
{
    // Probe outside the lock: a source may take long (context creation) or re-enter the manager.
    return GetInfoSource()->Probe();
}

void OglManager::SetInfoSource(std::shared_ptr<IOglInfoSource> source)
{
    if (!source)
        source = std::make_shared<QtOglInfoSource>();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_source = std::move(source);
}

std::shared_ptr<IOglInfoSource> OglManager::GetInfoSource() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source;
}

} // namespace Norvane::Ogl

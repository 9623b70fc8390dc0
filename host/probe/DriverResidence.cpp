// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "DriverResidence_p.h"

#include <dlfcn.h>
#include <link.h>

#include <vector>

namespace Norvane::Ogl::detail {
namespace {

std::set<std::string> loadedObjects()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

} // namespace

DriverResidence::DriverResidence() : m_loadedBefore(loadedObjects())
{}

DriverResidence::~DriverResidence()
{
    // dlopen() may not be called from inside dl_iterate_phdr(), so the names are gathered first.
    // RTLD_NOLOAD maps nothing new; RTLD_NODELETE keeps what is mapped past every dlclose().
    for (const std::string& name : loadedObjects())
        if (m_loadedBefore.count(name) == 0)
            ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace Norvane::Ogl::detail

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the NorvaneHost API. It exists purely as an implementation detail. This
// header file may change from version to version without notice, or even be removed.
//
// We mean it.

// The libraries looked up at run time, so that the binaries link none of them: the window-system
// and OpenGL libraries of the probe's routes and of opengl-check's EGL report.

#include <cstring>
#include <dlfcn.h>

namespace Norvane::detail {

// A library that stays loaded for the life of the process: unloading a driver stack is not safe.
inline void* residentLibrary(const char* name)
{
    return ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

// A library that the process has loaded already, held until the scope ends; none when it has not
// been loaded (nothing is loaded for it).
class LoadedLibrary
{
public:
    explicit LoadedLibrary(const char* name) : m_handle(::dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD))
    {}
    ~LoadedLibrary()
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    void* handle() const { return m_handle; }

private:
    void* m_handle;
};

template <typename Function> Function symbol(void* library, const char* name)
{
    return reinterpret_cast<Function>(::dlsym(library, name));
}

// Whether a space-separated extension string (GLX's, EGL's) names the extension, as a whole word.
inline bool hasExtension(const char* extensions, const char* name)
{
    if (!extensions)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

} // namespace Norvane::detail

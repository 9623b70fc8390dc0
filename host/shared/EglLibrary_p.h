// SPDX-FileCopyrightText: 2027 Norvane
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

// libEGL's core entry points, for the probe's surfaceless route and opengl-check's EGL report.
// Include it after <EGL/egl.h>, whichever way the includer sets EGL's prototypes up: only the
// function types are used, and every function is looked up at run time, so nothing links libEGL.

#include "RuntimeLibrary_p.h"

namespace Norvane::detail {

struct EglLibrary
{
    PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
    PFNEGLBINDAPIPROC bindApi = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    PFNEGLRELEASETHREADPROC releaseThread = nullptr;

    // libEGL.so.1, looked up once and kept loaded; each entry point null where it is missing, all
    // of them where libEGL is not installed.
    static const EglLibrary& get()
    {
        static const EglLibrary egl = [] {
            EglLibrary loaded;
            void* library = residentLibrary("libEGL.so.1");
            if (!library)
                return loaded;
            loaded.getProcAddress = symbol<PFNEGLGETPROCADDRESSPROC>(library, "eglGetProcAddress");
            loaded.queryString = symbol<PFNEGLQUERYSTRINGPROC>(library, "eglQueryString");
            loaded.initialize = symbol<PFNEGLINITIALIZEPROC>(library, "eglInitialize");
            loaded.terminate = symbol<PFNEGLTERMINATEPROC>(library, "eglTerminate");
            loaded.chooseConfig = symbol<PFNEGLCHOOSECONFIGPROC>(library, "eglChooseConfig");
            loaded.bindApi = symbol<PFNEGLBINDAPIPROC>(library, "eglBindAPI");
            loaded.createContext = symbol<PFNEGLCREATECONTEXTPROC>(library, "eglCreateContext");
            loaded.destroyContext = symbol<PFNEGLDESTROYCONTEXTPROC>(library, "eglDestroyContext");
            loaded.makeCurrent = symbol<PFNEGLMAKECURRENTPROC>(library, "eglMakeCurrent");
            loaded.releaseThread = symbol<PFNEGLRELEASETHREADPROC>(library, "eglReleaseThread");
            return loaded;
        }();
        return egl;
    }
};

} // namespace Norvane::detail

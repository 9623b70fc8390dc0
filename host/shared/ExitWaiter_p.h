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

#include <sys/types.h>
#include <unistd.h>

namespace Norvane::detail {

// exit() runs the handlers that atexit() registered newest first, so what a worker thread makes
// after our static objects (a driver's, a TLS library's, Qt's global proxy object) is destroyed
// before ours, under the worker. But before any of those handlers, exit() destroys the calling
// thread's thread-local objects. This registers one, on the calling thread, whose destruction
// calls finish(process), `process` being the one that registered it: called on the thread that
// ends the process by exit() or by returning from main(), the main thread, it stops the workers
// first. On any other thread's end, nothing is called. A child forked from that thread inherits
// the object, and calls finish() with its parent's process id at its own exit().
template <void (*finish)(pid_t registeredBy)> void finishFirstAtExit()
{
    struct Waiter
    {
        ~Waiter()
        {
            if (::getpid() == static_cast<pid_t>(::gettid()))
                finish(registeredBy);
        }
        pid_t registeredBy = ::getpid();
    };
    static thread_local Waiter waiter;
    static_cast<void>(waiter);
}

} // namespace Norvane::detail

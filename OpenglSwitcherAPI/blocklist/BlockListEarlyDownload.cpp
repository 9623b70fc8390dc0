// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListEarlyDownload_p.h"

#include "BlockListEntries_p.h"

#include <mutex>

#include <unistd.h>

namespace Norvane::App::detail {
namespace {

struct EarlyFetch
{
    // At the process's end: stops a download that no check collected, and lets its worker leave
    // Qt before Qt's globals go.
    ~EarlyFetch()
    {
        if (fetch)
            fetch->stopAtExit();
    }

    std::mutex mutex;
    std::unique_ptr<DevicesListFetch> fetch;
};

EarlyFetch& earlyFetch()
{
    static EarlyFetch early;
    return early;
}

// exit() runs the handlers that atexit() registered newest first, and what the worker makes after
// our static (Qt's global proxy object, the clean-up of the TLS library it loads with libcurl)
// is destroyed before it: exit() would destroy it under the worker. Before any of those handlers,
// exit() destroys the calling thread's thread-local objects; one of them, on the thread that
// starts the download (the main thread, which ends the process), stops the download first.
struct ExitWaiter
{
    ~ExitWaiter()
    {
        if (::getpid() != static_cast<pid_t>(::gettid()))
            return;
        EarlyFetch& early = earlyFetch();
        std::lock_guard<std::mutex> lock(early.mutex);
        if (early.fetch)
            early.fetch->stopAtExit();
    }
};

} // namespace

void beginEarlyDevicesListFetch()
{
    EarlyFetch& early = earlyFetch();
    static thread_local ExitWaiter waiter;
    Q_UNUSED(waiter)
    std::lock_guard<std::mutex> lock(early.mutex);
    if (!early.fetch)
        early.fetch = std::make_unique<DevicesListFetch>(devicesListUrl(), devicesListMaxBytes);
}

std::unique_ptr<DevicesListFetch> takeEarlyDevicesListFetch()
{
    EarlyFetch& early = earlyFetch();
    std::lock_guard<std::mutex> lock(early.mutex);
    return std::move(early.fetch);
}

} // namespace Norvane::App::detail

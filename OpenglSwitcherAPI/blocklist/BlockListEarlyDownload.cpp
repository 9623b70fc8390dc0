// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListEarlyDownload_p.h"

#include "BlockListEntries_p.h"

#include <atomic>
#include <mutex>
#include <new>

#include <pthread.h>

namespace Norvane::BlockList {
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

std::atomic<EarlyFetch*> earlyOnceMade{nullptr};

EarlyFetch& earlyFetch()
{
    static EarlyFetch early;
    earlyOnceMade.store(&early, std::memory_order_release);
    return early;
}

// A child forked while a parent's thread held the lock would wait for it forever. The early
// download is the parent's (its worker is not in the child): the child lets it go without
// stopping or destroying it, and may begin one of its own. Registered as the library loads, so
// that no first call is halfway through registering it at a fork. One window stays: a fork while
// another thread makes the static above, under the compiler's guard (the process's first early
// start); the static is made on first use so that it ends before Qt's globals.
[[maybe_unused]] const int forkHandler = ::pthread_atfork(nullptr, nullptr, [] {
    if (EarlyFetch* early = earlyOnceMade.load(std::memory_order_acquire)) {
        new (&early->mutex) std::mutex;
        (void)early->fetch.release();
    }
});

} // namespace

void beginEarlyDevicesListFetch()
{
    EarlyFetch& early = earlyFetch();
    std::lock_guard<std::mutex> lock(early.mutex);
    if (!early.fetch) {
        early.fetch = std::make_unique<DevicesListFetch>(devicesListUrl(), devicesListMaxBytes);
        stopAtProcessEnd(*early.fetch);
    }
}

std::unique_ptr<DevicesListFetch> takeEarlyDevicesListFetch()
{
    EarlyFetch& early = earlyFetch();
    std::lock_guard<std::mutex> lock(early.mutex);
    if (early.fetch)
        noLongerStopAtProcessEnd(*early.fetch);
    return std::move(early.fetch);
}

} // namespace Norvane::BlockList

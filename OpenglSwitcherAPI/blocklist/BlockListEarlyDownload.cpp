// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListEarlyDownload_p.h"

#include "BlockListEntries_p.h"

#include <mutex>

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

} // namespace Norvane::App::detail

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListEarlyDownload_p.h"

#include "BlockListEntries_p.h"

#include <QNetworkProxy>

#include <mutex>

namespace Norvane::App::detail {
namespace {

struct EarlyFetch
{
    // The worker asks Qt's proxy settings, whose global object Qt makes on first use and destroys
    // at the process's end in the reverse order of making. Made here first, it outlives this
    // object, whose destructor waits for the worker to leave the query.
    EarlyFetch() { QNetworkProxy::applicationProxy(); }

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

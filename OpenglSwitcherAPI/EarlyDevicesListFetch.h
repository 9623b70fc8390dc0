#pragma once

#include "DevicesListDownload.h"

#include <memory>

namespace Norvane::App::detail {

// The block-list download that a host began early (StartOpenglCheck under Strict), held until a
// check collects it or the process ends; the end of the process stops it and stores nothing.

// Begins the download unless one begun early is still waiting for its check.
void beginEarlyDevicesListFetch();

// The download begun early, if one waits; the next caller finds none.
std::unique_ptr<DevicesListFetch> takeEarlyDevicesListFetch();

} // namespace Norvane::App::detail

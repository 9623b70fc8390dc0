// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

#include "BlockListDownload_p.h"

#include <memory>

namespace Norvane::BlockList {

// The block-list download that a host began early (StartOpenglCheck under Strict), held until a
// check collects it or the process ends; the end of the process stops it and stores nothing.

// Begins the download unless one begun early is still waiting for its check.
void beginEarlyDevicesListFetch();

// The download begun early, if one waits; the next caller finds none.
std::unique_ptr<DevicesListFetch> takeEarlyDevicesListFetch();

} // namespace Norvane::BlockList

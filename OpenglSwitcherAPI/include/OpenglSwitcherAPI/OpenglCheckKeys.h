// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <OpenglSwitcherAPI/OpenglCheckOutcome.h>
#include <OpenglSwitcherAPI/OpenglTypes.h>
#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

namespace Norvane::App {

/// Stable machine keys for what a check's outcome names: lower-case words joined by hyphens
/// ("timed-out", "problematic-driver"), for logs, reports and tools that group many checks. A key
/// keeps its meaning in every later version; a later version may add keys for new values.
/// A value outside its enumeration has no key: nullptr.
///@{
/// @since 2.0
OPENGLSWITCHERAPI_EXPORT const char* machineKey(CauseOfFailure cause);
OPENGLSWITCHERAPI_EXPORT const char* machineKey(OpenglCheckOutcome::DownloadVerdict verdict);
OPENGLSWITCHERAPI_EXPORT const char* machineKey(OpenglCheckOutcome::ListSource source);
OPENGLSWITCHERAPI_EXPORT const char* machineKey(OpenglCheckOutcome::DownloadRoute route);
///@}

} // namespace Norvane::App

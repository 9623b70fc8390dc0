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

// The keys the library keeps in the host's settings store, spelled once for the library and for
// opengl-check, which reads and restores them around a check. Functions that the compiler folds
// into their literal, so that neither binary carries a symbol of the other.

namespace Norvane::App::settingsKeys {

// How many checks in a row failed; a later start with a count above zero shows the error dialog.
constexpr const char* failureCount()
{
    return "openglFailureCount";
}

// Present when the host asked for the driver-update notice at the next passing start.
constexpr const char* showSwitchDescription()
{
    return "showSwitchDescription";
}

} // namespace Norvane::App::settingsKeys

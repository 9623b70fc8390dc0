// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

namespace OpenglCheck {

// Qt derives the check's own files from HOME: the default settings file (~/.config/…) and the
// data location with the cached block list (~/.local/share/…), unless XDG_CONFIG_HOME and
// XDG_DATA_HOME name their directories. Without a usable HOME it would derive them from the
// file-system root (/.config/…, /.local/share/…), a place that is not the user's.
//
// Drops an XDG_CONFIG_HOME or XDG_DATA_HOME that is not an absolute path, as the XDG base
// directory specification says to, and throws a CommandError (one line) when a location that the
// run needs would come from a HOME that is unset, empty, relative or not a directory.
void requireUsableHome(bool needsConfigLocation, bool needsDataLocation);

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace OpenglCheck {

// The settings store replaces the file it is given and sets aside one that QSettings cannot
// read: right for an application's own file, wrong for whatever a user (root above all) names
// with --settings. So --settings may name only
// - nothing (a missing file, which the check creates),
// - an empty regular file, or
// - a settings file: a regular file of at most 16 MiB without a NUL byte, which QSettings (INI)
//   reads without a format error, and whose every logical line (as QSettings joins them: a
//   backslash or an open quote continues one) is blank, a ';' comment, a section header
//   "[name]" with nothing but blanks after it, or a key line "key=value" whose key is made of
//   the characters QSettings writes in keys (letters, digits, '_', '-', '.', '%', '\') and '/',
//   with blanks allowed before the '='.
// As root the file must also lie inside root's own configuration directory (XDG_CONFIG_HOME if
// it is an absolute path, otherwise ~/.config), its directories' links resolved.
//
// Throws an ArgumentRefusal (one line, exit status 2) for anything else; nothing is written,
// and nothing but a regular file of this user is opened. What is no regular file of this user is
// left to the store, which refuses it with its own reason.
void requireSettingsArgument(const QString& path);

} // namespace OpenglCheck

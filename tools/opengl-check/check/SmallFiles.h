// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace OpenglCheck {

// Reading pseudo-files (sysfs) and small files of the system whose path may come from the
// environment: only regular files and directories, opened so that a FIFO or a device never blocks,
// and never more than a bound.

// The whole file when it is a regular file of at most maxBytes; empty otherwise (missing, not a
// regular file, unreadable or larger), so a part of a file never stands for the whole.
std::optional<QByteArray> readSmallFile(const QString& path, int maxBytes = 4096);

// The names in a directory (without "." and ".."), at most maxEntries of them in the order the
// system gives them; empty when the path is not a readable directory.
QStringList directoryNames(const QString& path, int maxEntries);

// Whether the path names a regular file (following symbolic links), without opening it.
bool isRegularFile(const QString& path);

} // namespace OpenglCheck

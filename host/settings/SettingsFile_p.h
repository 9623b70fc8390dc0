// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the NorvaneHost API. It exists purely as an implementation detail. This
// header file may change from version to version without notice, or even be removed.
//
// We mean it.

#include "AtomicReplacement_p.h"

#include <QByteArray>
#include <QString>

namespace Norvane::App::detail {

// A settings file of the default services holds a few keys; far more is no settings file.
constexpr qint64 settingsFileMaxBytes = 16 * 1024 * 1024;

// What is at the settings path, seen without following a symbolic link and without opening
// anything but a regular file of this user, so that a device, a FIFO or a socket is never opened
// (and never blocks), and nothing of someone else's is read as settings or replaced.
struct SettingsFileState
{
    enum class Kind {
        Absent,    // nothing there: a write creates the file
        Ours,      // a regular file of the effective user, read into `bytes`
        Oversized, // such a file, too large to be settings: not read
        Refused,   // anything else: never read, renamed or replaced
    };
    Kind kind = Kind::Absent;
    QString refusal; // for Refused: what the path is, e.g. "is a FIFO"
    QByteArray bytes;
    Norvane::detail::FileSeen seen; // for Ours and Oversized: the file, which a replacement keeps to
};

SettingsFileState inspectSettingsFile(const QString& path, qint64 maxBytes);

// Replaces the file with `bytes` at once (replaceFileAtomically), only while the path still holds
// what `expected` saw (nothing where there was nothing, or the same file), its mode kept. Throws
// std::runtime_error, naming the path and why, on any failure; the previous file is then as it was.
void replaceSettingsFile(const QString& path, const QByteArray& bytes, const SettingsFileState& expected);

// Renames the file that `expected` saw to "<path>.unreadable-<UTC time>" beside it, replacing
// nothing that is already there. Returns the new path; throws std::runtime_error on failure.
QString keepSettingsFileAside(const QString& path, const SettingsFileState& expected);

} // namespace Norvane::App::detail

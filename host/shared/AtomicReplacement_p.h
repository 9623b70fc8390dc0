// SPDX-FileCopyrightText: 2027 Norvane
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

// The one atomic replacement of a file, for the settings store and the block list's cache: a new
// file beside it is written, flushed to disk and renamed over it, so that a reader sees the old
// file or the new one, whole, never a part.
//
// QSaveFile does the same, but it follows a symbolic link at the path and replaces its target,
// cannot replace only what was looked at, and does not flush the directory, so the rename may not
// survive a crash. The settings file needs all three; the cache, the first and the last.

#include "FileDescriptor_p.h"

#include <QByteArray>
#include <QString>

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace Norvane::detail {

// What a path held when it was looked at (never followed through a link): nothing, or a node
// whose identity and mode a replacement keeps to.
struct FileSeen
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
};

enum class Replacing {
    // Only while the path still holds what was seen: nothing is created over something that
    // appeared meanwhile, and a file that was replaced meanwhile stays (the settings file, whose
    // writes each start from what they read).
    OnlyWhatWasSeen,
    // Whatever the path holds at the rename, except a directory (the cache, which concurrent
    // starts replace, each with a whole list).
    WhateverIsThere,
};

FileSeen fileSeen(const struct stat& info);

// Whether the name in the directory still holds what was seen: nothing, or the same node.
bool stillAsSeen(int directoryFd, const char* name, const FileSeen& seen);

// Renames without replacing: where the file system cannot promise that, the target is checked
// first, which leaves only the moment between check and rename open. Returns 0 or an errno
// (EEXIST: something is there).
int renameNoReplace(int directoryFd, const char* from, const char* to);

// Opens the directory that holds the path; nothing is made. Invalid, with errno set, when it
// cannot be opened.
FileDescriptor openDirectoryOf(const QString& path);

// fsync(2), going on after a signal. EINVAL (a file that cannot be synced at all) says nothing of
// its data and counts as done; a file system may report a full disk only here.
bool syncToDisk(int fd);

// Replaces the file at the path with `bytes`: a new file is created, with the permissions of the
// regular file that was seen (its set-id and sticky bits left off), and with mode 0666 less the
// umask otherwise (nothing, a link, a FIFO). With OnlyWhatWasSeen the rename checks just before
// that the path still holds what `seen` says.
// A missing directory is not made: that is the caller's choice. Returns an empty string, or why
// the file was not replaced ("cannot write the new file (No space left on device)"); the path
// then holds what it held. A directory that cannot be flushed after
// the rename is reported too, though the new file is in place.
std::string replaceFileAtomically(const QString& path, const QByteArray& bytes, const FileSeen& seen,
                                  Replacing replacing);

} // namespace Norvane::detail

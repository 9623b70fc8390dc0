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

// The one way the host, the library and opengl-check open and read a file whose path someone else
// may choose (a settings file, the block list, a report, a file of sysfs): only a regular file is
// ever read, the open never blocks on a FIFO or a device, no read goes past a bound, and a signal
// never cuts a read or a write short.

#include "FileDescriptor_p.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace Norvane::detail {

enum class FileLinks {
    Followed,    // a symbolic link at the path is followed to its target
    NotFollowed, // a symbolic link at the path is no regular file
};

enum class FileOwner {
    Anyone,
    EffectiveUser, // a file of another user is neither opened nor read
};

struct OpenedFile
{
    enum class Status {
        Opened,        // a regular file, open for reading in `fd`
        Missing,       // nothing at the path, or no path
        CannotExamine, // stat() failed otherwise (`error`)
        NotRegular,    // something else is there (`info` tells what): never read
        NotOwned,      // a regular file of another user (`info.st_uid`): never read
        CannotOpen,    // open() or fstat() failed (`error`)
    };
    Status status = Status::Missing;
    int error = 0;
    // What is at the path; once it is open, what was opened (its size, identity and mode).
    struct stat info = {};
    FileDescriptor fd;
};

// Looks at the path before it opens it, so that no FIFO or device is ever opened, and again once
// it is open (O_NONBLOCK, O_NOCTTY, O_CLOEXEC, and O_NOFOLLOW where links are not followed), in
// case the path was replaced in between.
OpenedFile openRegularFile(const QString& path, FileLinks links, FileOwner owner);

enum class ReadResult {
    Whole,     // everything up to the file's end, in `bytes`
    TooLarge,  // more than maxBytes: `bytes` is left as it was
    ReadError, // read() failed (errno tells why): `bytes` is left as it was
};

// A byte array holds less than 2 GiB, so no file of 1 GiB or more is read whole, whatever the
// bound a caller asks for.
constexpr qint64 largestWholeFile = (qint64(1) << 30) - 1;

// Reads from the descriptor's position to its end, at most maxBytes (and largestWholeFile). The
// first buffer has room for sizeHint bytes (a regular file's st_size) and one more, which tells a
// file that grew since it was looked at; a pseudo-file that reports no size grows the buffer.
ReadResult readAtMost(int fd, qint64 maxBytes, qint64 sizeHint, QByteArray& bytes);

// read(2) that goes on when a signal interrupts it: the bytes read, 0 at the end, -1 on an error.
ssize_t readRetrying(int fd, char* buffer, size_t size);

// Writes all of it, going on after a signal and after a short write; false with errno set on a
// failure (EIO for a write that wrote nothing). Only write(2) is called, so a signal handler may
// call it too.
bool writeAll(int fd, const char* data, qint64 size);

// What a node that is no regular file is, for a message: "is a symbolic link", "is a FIFO", ...
QString describeFileKind(mode_t mode);

} // namespace Norvane::detail

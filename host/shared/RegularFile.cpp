// SPDX-FileCopyrightText: 2027 Norvane
//
// SPDX-License-Identifier: MIT

#include "RegularFile_p.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Norvane::detail {

// Opens regular files without being caught by other kinds of node, and moves whole contents in or
// out through a descriptor. Opening looks at the path first, then opens it and examines the
// descriptor again, so the final verdict concerns what was really opened. The outcome is a status,
// with an errno or the file's details where they apply. The reading and writing helpers resume
// after signals and partial transfers.
OpenedFile openRegularFile(const QString& path, FileLinks links, FileOwner owner)
{
    OpenedFile file;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return file;
    const bool follow = links == FileLinks::Followed;
    // Runs once on the path and once on the descriptor. It stores info before judging, so a
    // refusal carries the mode and owner that the caller's message needs.
    const auto refusedKind = [&file, owner](const struct stat& info) {
        file.info = info;
        if (!S_ISREG(info.st_mode))
            file.status = OpenedFile::Status::NotRegular;
        else if (owner == FileOwner::EffectiveUser && info.st_uid != ::geteuid())
            file.status = OpenedFile::Status::NotOwned;
        else
            return false;
        return true;
    };

    struct stat info;
    if ((follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0) {
        file.error = errno;
        file.status = file.error == ENOENT ? OpenedFile::Status::Missing : OpenedFile::Status::CannotExamine;
        return file;
    }
    // Refusing before the open matters because merely opening a device can have effects.
    if (refusedKind(info))
        return file;
    // Should the path be swapped for a FIFO or a link after the look, the open neither waits for
    // a writer nor follows the link; fstat then tells it from a file.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    FileDescriptor fd(::open(name.constData(), flags));
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
        file.error = errno;
        file.status = OpenedFile::Status::CannotOpen;
        return file;
    }
    if (refusedKind(info))
        return file;
    file.status = OpenedFile::Status::Opened;
    // Ownership moves to the result only on success; on the earlier returns the local descriptor
    // closes itself.
    file.fd = std::move(fd);
    return file;
}

ssize_t readRetrying(int fd, char* buffer, size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// Assigns bytes only when it returns Whole; otherwise the caller's array is left alone.
ReadResult readAtMost(int fd, qint64 maxBytes, qint64 sizeHint, QByteArray& bytes)
{
    const qint64 bound = std::min(maxBytes, largestWholeFile);
    // The spare byte lets a correct hint finish without growing: for 100 bytes the buffer is 101,
    // and the second read finds the end of the file.
    QByteArray read(int(std::clamp<qint64>(sizeHint, 0, bound) + 1), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (total == read.size()) {
            if (total > bound)
                return ReadResult::TooLarge;
            // Growth stops one byte past the bound, enough to prove an excess. With bound 10000
            // and hint 0, the sizes run 1, 4098, 10001, and a full last buffer means TooLarge.
            read.resize(int(std::min(bound + 1, total * 2 + 4096)));
        }
        const ssize_t got = readRetrying(fd, read.data() + total, size_t(read.size() - total));
        if (got < 0)
            return ReadResult::ReadError;
        if (got == 0)
            break;
        total += got;
    }
    if (total > bound)
        return ReadResult::TooLarge;
    read.truncate(int(total));
    bytes = std::move(read);
    return ReadResult::Whole;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of zero bytes sets no errno, so EIO is supplied for callers that report it, and
        // the loop cannot spin without progress.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// A link is reported only for a mode from lstat, since stat describes the target.
QString describeFileKind(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("is a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("is a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket");
    if (S_ISCHR(mode))
        return QStringLiteral("is a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("is a block device");
    return QStringLiteral("is not a regular file");
}

} // namespace Norvane::detail

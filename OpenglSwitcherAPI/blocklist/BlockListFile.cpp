// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListFile_p.h"

#include "BlockListLineSplitter_p.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::BlockList {
namespace {

class FileDescriptor
{
public:
    FileDescriptor() = default;
    ~FileDescriptor() { reset(-1); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// read(2) that goes on when a signal interrupts it: the bytes read, 0 at the end, -1 on an error.
ssize_t readRetrying(int fd, char* buffer, size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

} // namespace

namespace {

// Opens the path for reading only when it is a regular file of at most maxBytes. It is looked at
// before it is opened, so that no FIFO or device is ever opened, and again once open, in case the
// path was replaced in between; the open itself never blocks.
ListFileError openRegularFile(const QString& path, qint64 maxBytes, FileDescriptor& fd, qint64& size)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return ListFileError::CannotOpen;
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return ListFileError::CannotOpen;
    if (!S_ISREG(status.st_mode))
        return ListFileError::NotRegularFile;
    fd.reset(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return ListFileError::CannotOpen;
    if (::fstat(fd.get(), &status) != 0)
        return ListFileError::CannotOpen;
    if (!S_ISREG(status.st_mode))
        return ListFileError::NotRegularFile;
    if (status.st_size > maxBytes)
        return ListFileError::TooLarge;
    size = status.st_size;
    return ListFileError::NoError;
}

} // namespace

ListFileError readDevicesListFile(const QString& path, qint64 maxBytes, QByteArray& contents)
{
    FileDescriptor fd;
    qint64 size = 0;
    const ListFileError error = openRegularFile(path, maxBytes, fd, size);
    if (error != ListFileError::NoError)
        return error;
    // One read for the size the file had; one byte more tells a file that grew since. A byte
    // array holds less than 2 GiB, so this reader takes no file of 1 GiB or more.
    constexpr qint64 largestWholeFile = (qint64(1) << 30) - 1;
    if (size > largestWholeFile)
        return ListFileError::TooLarge;
    QByteArray bytes(int(size) + 1, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = readRetrying(fd.get(), bytes.data() + total, size_t(bytes.size() - total));
        if (got == 0)
            break;
        if (got < 0)
            return ListFileError::ReadError;
        total += got;
        if (total > maxBytes || total > largestWholeFile)
            return ListFileError::TooLarge;
        if (total == bytes.size())
            bytes.resize(int(std::min(std::min(maxBytes, largestWholeFile) + 1, total * 2 + 4096)));
    }
    bytes.resize(int(total));
    contents = std::move(bytes);
    return ListFileError::NoError;
}

QString describeFileError(FileError error)
{
    switch (error) {
    case FileError::NoError:
        break;
    case FileError::CannotOpen:
        return QStringLiteral("cannot be opened for reading");
    case FileError::NotRegularFile:
        return QStringLiteral("is not a regular file");
    case FileError::TooLarge:
        return QStringLiteral("is too large");
    case FileError::ReadError:
        return QStringLiteral("could not be read to its end");
    }
    return QString();
}

FileError forEachLine(int fd, qint64 maxBytes, const LineHandler& onLine, qint64* bytesRead)
{
    // One line handed on at a time, its bytes viewed where they lie.
    Line line;
    const auto onBytes = [&line, &onLine](const char* data, qsizetype size) {
        ++line.number;
        line.bytes = QByteArray::fromRawData(data, int(size));
        line.entry = entryOf(line.bytes);
        onLine(line);
    };
    DevicesListLineSplitter splitter;
    QByteArray block(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    if (bytesRead)
        *bytesRead = 0;
    for (;;) {
        const ssize_t got = readRetrying(fd, block.data(), size_t(block.size()));
        if (got == 0)
            break;
        if (got < 0)
            return FileError::ReadError;
        total += got;
        if (bytesRead)
            *bytesRead = total;
        if (total > maxBytes)
            return FileError::TooLarge;
        splitter.feed(block.constData(), got, onBytes);
    }
    splitter.finish(onBytes);
    return FileError::NoError;
}

FileError forEachLine(const QString& path, qint64 maxBytes, const LineHandler& onLine, qint64* bytesRead)
{
    FileDescriptor fd;
    qint64 size = 0;
    const FileError error = openRegularFile(path, maxBytes, fd, size);
    if (error != FileError::NoError)
        return error;
    return forEachLine(fd.get(), maxBytes, onLine, bytesRead);
}

} // namespace Norvane::BlockList

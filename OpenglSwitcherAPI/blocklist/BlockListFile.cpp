// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListFile_p.h"

#include "BlockListLineSplitter_p.h"

#include "RegularFile_p.h"

namespace Norvane::BlockList {
namespace {

using Norvane::detail::OpenedFile;

// Opens the path for reading only when it is a regular file (a link followed) of at most
// maxBytes; no FIFO or device is ever opened, and the open never blocks.
ListFileError openListFile(const QString& path, qint64 maxBytes, OpenedFile& file)
{
    file = Norvane::detail::openRegularFile(path, Norvane::detail::FileLinks::Followed,
                                            Norvane::detail::FileOwner::Anyone);
    switch (file.status) {
    case OpenedFile::Status::Opened:
        // A file of exactly maxBytes still passes. This size is only a first check: the file may
        // grow after it, so both readers bound the bytes they read as well.
        return file.info.st_size > maxBytes ? ListFileError::TooLarge : ListFileError::NoError;
    case OpenedFile::Status::NotRegular:
        return ListFileError::NotRegularFile;
    // The caller learns only that the file could not be opened, whichever of these four was the
    // cause.
    case OpenedFile::Status::Missing:
    case OpenedFile::Status::CannotExamine:
    case OpenedFile::Status::NotOwned:
    case OpenedFile::Status::CannotOpen:
        break;
    }
    return ListFileError::CannotOpen;
}

} // namespace

ListFileError readDevicesListFile(const QString& path, qint64 maxBytes, QByteArray& contents)
{
    // The read below gets only the bare descriptor, so file has to stay in scope until it returns.
    OpenedFile file;
    const ListFileError error = openListFile(path, maxBytes, file);
    if (error != ListFileError::NoError)
        return error;
    switch (Norvane::detail::readAtMost(file.fd.get(), maxBytes, file.info.st_size, contents)) {
    case Norvane::detail::ReadResult::Whole:
        return ListFileError::NoError;
    case Norvane::detail::ReadResult::TooLarge:
        return ListFileError::TooLarge;
    case Norvane::detail::ReadResult::ReadError:
        break;
    }
    return ListFileError::ReadError;
}

QString describeFileError(FileError error)
{
    switch (error) {
    case FileError::NoError:
        // NoError gives a null string, as does a value outside the enumeration.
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
    // The bytes are a view that holds only during the onLine call, so a handler that keeps them
    // must copy them; the entry is a string of its own. Lines with an empty entry are counted and
    // handed on too, which keeps readDevicesList's line numbers true to the file.
    const auto onBytes = [&line, &onLine](const char* data, qsizetype size) {
        ++line.number;
        line.bytes = QByteArray::fromRawData(data, int(size));
        line.entry = entryOf(line.bytes);
        onLine(line);
    };
    // Lives across all blocks, since a line may begin in one and end in the next.
    DevicesListLineSplitter splitter;
    QByteArray block(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    if (bytesRead)
        *bytesRead = 0;
    for (;;) {
        const ssize_t got = Norvane::detail::readRetrying(fd, block.data(), size_t(block.size()));
        if (got == 0)
            break;
        if (got < 0)
            return FileError::ReadError;
        total += got;
        if (bytesRead)
            *bytesRead = total;
        // Tested before the block is fed, so none of its lines reach the handler, though lines of
        // earlier blocks already have. With maxBytes 100000 and two full blocks of 65536, the
        // second brings total to 131072: TooLarge, with 131072 in bytesRead.
        if (total > maxBytes)
            return FileError::TooLarge;
        splitter.feed(block.constData(), got, onBytes);
    }
    splitter.finish(onBytes);
    return FileError::NoError;
}

FileError forEachLine(const QString& path, qint64 maxBytes, const LineHandler& onLine, qint64* bytesRead)
{
    Norvane::detail::OpenedFile file;
    const FileError error = openListFile(path, maxBytes, file);
    // Here bytesRead keeps the caller's value, as no reading has begun.
    if (error != FileError::NoError)
        return error;
    return forEachLine(file.fd.get(), maxBytes, onLine, bytesRead);
}

} // namespace Norvane::BlockList

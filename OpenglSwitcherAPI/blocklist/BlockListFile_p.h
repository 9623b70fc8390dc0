#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <limits>

namespace Norvane::App::detail {

// Why the lines of a block-list file could not be read.
enum class ListFileError {
    None,
    CannotOpen,     // missing, or no permission
    NotRegularFile, // a directory, FIFO, socket or device: never opened in a blocking way
    TooLarge,       // larger than the reader accepts
    ReadError,      // the system failed in the middle of the file
};

// A short phrase for messages: "is not a regular file", ...
QString describeListFileError(ListFileError error);

using DevicesListLineHandler = std::function<void(const QByteArray& line)>;

// Reads the regular file at path and hands each of its lines to onLine in file order, without the
// LF that ends it. Anything but a regular file is refused before it is opened, and opened without
// blocking, so a FIFO or a device at the path cannot stall the caller. A file of more than
// maxBytes is refused, also one that grows past it while it is read. On an error after the first
// line, the lines already handed on belong to a list that must not be used.
// bytesRead, when given, receives the number of bytes read.
ListFileError forEachDevicesListLine(const QString& path, qint64 maxBytes,
                                     const DevicesListLineHandler& onLine, qint64* bytesRead = nullptr);

// The same for an open file descriptor (standard input for the maintainers' tools), read to its end.
ListFileError forEachDevicesListLine(int fd, qint64 maxBytes, const DevicesListLineHandler& onLine,
                                     qint64* bytesRead = nullptr);

// Reads the whole regular file at path into contents, refused as above: anything but a regular
// file, more than maxBytes (and never 1 GiB or more), a failure part-way. For the check, which
// matches the bytes at once.
ListFileError readDevicesListFile(const QString& path, qint64 maxBytes, QByteArray& contents);

constexpr qint64 unlimitedListBytes = std::numeric_limits<qint64>::max();

} // namespace Norvane::App::detail

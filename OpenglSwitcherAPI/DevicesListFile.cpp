/*
 * Reads a block list from disk and hands its lines to a callback, refusing anything that is not a
 * regular file or exceeds a byte limit. The path overload checks and opens the file, then passes
 * its descriptor to the other overload, which reads blocks and pushes them through a line
 * splitter. Both answer with a ListFileError, which describeListFileError() puts into words.
 */
#include "DevicesListFile.h"

#include "DevicesListLineSplitter.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::App::detail {
namespace {

// Closes the descriptor on each return path of the path overload. Not copyable, as two owners
// would close the same number twice.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

QString describeListFileError(ListFileError error)
{
    switch (error) {
    case ListFileError::None:
        break;
    case ListFileError::CannotOpen:
        return QStringLiteral("cannot be opened for reading");
    case ListFileError::NotRegularFile:
        return QStringLiteral("is not a regular file");
    case ListFileError::TooLarge:
        return QStringLiteral("is too large");
    case ListFileError::ReadError:
        return QStringLiteral("could not be read to its end");
    }
    return QString();
}

ListFileError forEachDevicesListLine(int fd, qint64 maxBytes, const DevicesListLineHandler& onLine,
                                     qint64* bytesRead)
{
    DevicesListLineSplitter splitter;
    QByteArray block(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    if (bytesRead)
        *bytesRead = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), size_t(block.size()));
        if (got == 0)
            break;
        if (got < 0) {
            // A signal that arrives before any byte was read is no failure; the read is tried
            // again.
            if (errno == EINTR)
                continue;
            return ListFileError::ReadError;
        }
        total += got;
        if (bytesRead)
            *bytesRead = total;
        // Checked before the block is fed, so the splitter never sees the block that crosses the
        // limit. A total of exactly maxBytes passes.
        if (total > maxBytes)
            return ListFileError::TooLarge;
        splitter.feed(block.constData(), got, onLine);
    }
    splitter.finish(onLine);
    return ListFileError::None;
}

ListFileError forEachDevicesListLine(const QString& path, qint64 maxBytes,
                                     const DevicesListLineHandler& onLine, qint64* bytesRead)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return ListFileError::CannotOpen;
    // Looked at before it is opened, so that no FIFO or device is ever opened; and again once
    // open, in case the path was replaced in between.
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return ListFileError::CannotOpen;
    if (!S_ISREG(status.st_mode))
        return ListFileError::NotRegularFile;
    // O_NONBLOCK keeps this from waiting for a writer if a FIFO has taken the path's place; the
    // check after fstat() then turns it away.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return ListFileError::CannotOpen;
    if (::fstat(fd.get(), &status) != 0)
        return ListFileError::CannotOpen;
    if (!S_ISREG(status.st_mode))
        return ListFileError::NotRegularFile;
    // Refuses before any line goes out; the count kept while reading catches a file that grows
    // afterwards. Failures up to here leave *bytesRead untouched.
    if (status.st_size > maxBytes)
        return ListFileError::TooLarge;
    return forEachDevicesListLine(fd.get(), maxBytes, onLine, bytesRead);
}

} // namespace Norvane::App::detail

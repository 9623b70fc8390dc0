// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SmallFiles.h"

#include "FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OpenglCheck {

std::optional<QByteArray> readSmallFile(const QString& path, int maxBytes)
{
    // O_NONBLOCK: opening a FIFO or a terminal must not wait; it is refused just below.
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat status = {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // One byte more than the bound tells a file that is too large from one that just fits.
    QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
    int filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            ::read(fd.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<int>(got);
    }
    if (filled > maxBytes)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

QStringList directoryNames(const QString& path, int maxEntries)
{
    QStringList names;
    FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return names;
    DIR* directory = ::fdopendir(fd.get());
    if (!directory)
        return names;
    fd.release(); // closedir closes it
    // Every entry read counts against the bound, also the ones skipped, so a huge directory costs
    // no more than a small one.
    for (int read = 0; read < maxEntries + 2; ++read) {
        const dirent* entry = ::readdir(directory);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (names.size() == maxEntries)
            break;
        names.append(QFile::decodeName(name));
    }
    ::closedir(directory);
    return names;
}

bool isRegularFile(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace OpenglCheck

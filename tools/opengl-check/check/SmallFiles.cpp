// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SmallFiles.h"

#include "RegularFile_p.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OpenglCheck {

std::optional<QByteArray> readSmallFile(const QString& path, int maxBytes)
{
    using Norvane::detail::FileLinks;
    using Norvane::detail::FileOwner;
    const Norvane::detail::OpenedFile file =
        Norvane::detail::openRegularFile(path, FileLinks::Followed, FileOwner::Anyone);
    if (file.status != Norvane::detail::OpenedFile::Status::Opened)
        return std::nullopt;
    // A pseudo-file of sysfs says it has 4096 bytes, whatever it holds: its size only sizes the
    // first read.
    QByteArray bytes;
    if (Norvane::detail::readAtMost(file.fd.get(), maxBytes, file.info.st_size, bytes) !=
        Norvane::detail::ReadResult::Whole)
        return std::nullopt;
    return bytes;
}

QStringList directoryNames(const QString& path, int maxEntries)
{
    QStringList names;
    Norvane::detail::FileDescriptor fd(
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

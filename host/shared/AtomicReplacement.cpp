// SPDX-FileCopyrightText: 2027 Norvane
//
// SPDX-License-Identifier: MIT

#include "AtomicReplacement_p.h"

#include "RegularFile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Norvane::detail {
namespace {

// Swaps a file for a new one in a single rename, and supplies the identity check, the
// non-replacing rename and the directory flush that other code uses on their own. The new content
// goes to a temporary file in the same directory, gets its mode, is flushed and closed, and only
// then takes the final name. Directory entries are addressed through one open directory
// descriptor, so the steps stay in the same directory even if its path is renamed. Errors come
// back as text or errno values, not exceptions.
std::string nativePath(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

std::string withError(const std::string& what, int error)
{
    return what + " (" + std::strerror(error) + ")";
}

} // namespace

// Keeps the whole mode, file type bits included, because replaceFileAtomically later tests them to
// decide whether the permissions carry over.
FileSeen fileSeen(const struct stat& info)
{
    return FileSeen{true, info.st_dev, info.st_ino, info.st_mode};
}

// Device and inode together identify the node. Its size, mode and contents are not compared, so a
// file rewritten in place still matches. A lookup that fails for a reason other than ENOENT counts
// as a mismatch.
bool stillAsSeen(int directoryFd, const char* name, const FileSeen& seen)
{
    struct stat info;
    if (::fstatat(directoryFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && !seen.exists;
    return seen.exists && info.st_dev == seen.device && info.st_ino == seen.inode;
}

int renameNoReplace(int directoryFd, const char* from, const char* to)
{
    if (::renameat2(directoryFd, from, directoryFd, to, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL is what a file system without support for the flag returns, and ENOSYS a kernel
    // without the call. Only these two lead to the fallback; other errors are final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat info;
    if (::fstatat(directoryFd, to, &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(directoryFd, from, directoryFd, to) == 0 ? 0 : errno;
}

FileDescriptor openDirectoryOf(const QString& path)
{
    // A relative path is resolved against the current directory, so a bare file name opens that
    // directory.
    const QString directory = QFileInfo(path).absolutePath();
    return FileDescriptor(
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool syncToDisk(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

std::string replaceFileAtomically(const QString& path, const QByteArray& bytes, const FileSeen& seen,
                                  Replacing replacing)
{
    const FileDescriptor directory = openDirectoryOf(path);
    if (!directory.valid())
        return withError("cannot open its directory " + nativePath(QFileInfo(path).absolutePath()), errno);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());

    QByteArray temporaryName;
    FileDescriptor file;
    // O_EXCL makes each attempt create a file of its own or fail. A taken name draws another
    // random suffix, up to 16 times, while any other error would recur and ends the loop.
    for (int attempt = 0; attempt < 16 && !file.valid(); ++attempt) {
        temporaryName = name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        file.reset(::openat(directory.get(), temporaryName.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.valid() && errno != EEXIST)
            break;
    }
    if (!file.valid())
        return withError("cannot create a new file beside it", errno);
    // The caller's errno is copied into the parameter before unlinkat runs, which could overwrite
    // it. Use this only while the temporary name still exists.
    const auto failWith = [&](const std::string& why, int error) {
        ::unlinkat(directory.get(), temporaryName.constData(), 0);
        return withError(why, error);
    };

    // Only a regular file's permissions carry over: a link's mode is 0777 and a FIFO's anyone's
    // choice, and either would open the new file to every user. Set-id bits never belong on data.
    if (seen.exists && S_ISREG(seen.mode) && ::fchmod(file.get(), seen.mode & 0777) != 0)
        return failWith("cannot give the new file the mode of the old one", errno);
    // The mode is set before the first byte is written. With an old mode of 0600 and a umask of
    // 022, the file starts as 0644 but is 0600 by the time it holds data.
    if (!writeAll(file.get(), bytes.constData(), bytes.size()))
        return failWith("cannot write the new file", errno);
    // Flushing has to precede the rename, or a crash could leave the final name on a file whose
    // data never reached the disk.
    if (!syncToDisk(file.get()))
        return failWith("cannot flush the new file to disk", errno);
    if (const int error = file.close())
        return failWith("cannot close the new file", error);

    if (replacing == Replacing::WhateverIsThere) {
        if (::renameat(directory.get(), temporaryName.constData(), directory.get(), name.constData()) != 0)
            return failWith("cannot rename the new file into place", errno);
    } else if (!seen.exists) {
        if (const int error = renameNoReplace(directory.get(), temporaryName.constData(), name.constData()))
            return failWith(error == EEXIST
                                ? "something else appeared at the path meanwhile, and it was left as it is"
                                : "cannot rename the new file into place",
                            error);
    } else {
        // The check sets no errno that explains a mismatch, so EBUSY stands in for one.
        if (!stillAsSeen(directory.get(), name.constData(), seen))
            return failWith("the file was replaced by something else meanwhile, which was left as it is",
                            EBUSY);
        if (::renameat(directory.get(), temporaryName.constData(), directory.get(), name.constData()) != 0)
            return failWith("cannot rename the new file into place", errno);
    }
    // The rename itself reaches the disk with the directory.
    if (!syncToDisk(directory.get()))
        return withError("the new file is in place, but its directory cannot be flushed to disk", errno);
    // Empty means success. The flush failure just above skips failWith because the rename has
    // already consumed the temporary name.
    return std::string();
}

} // namespace Norvane::detail

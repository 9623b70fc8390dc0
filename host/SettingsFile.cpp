// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SettingsFile_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::App::detail {
namespace {

// The path as the bytes the system calls receive, so that a message names the same file the calls
// worked on.
std::string nativePath(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

std::string systemError(int error)
{
    return std::strerror(error);
}

// The write and directory failures of this file end here, so their messages share one form. For a
// refused FIFO the text reads "cannot write the settings file <path>: it is a FIFO".
[[noreturn]] void throwCannotWrite(const QString& path, const std::string& why)
{
    throw std::runtime_error("cannot write the settings file " + nativePath(path) + ": " + why);
}

// Closes a descriptor when its scope ends, unless it was closed and checked before.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    // The source gives up its number: openDirectoryOf returns a descriptor by value, and two
    // owners would close the same number twice, the second time perhaps hitting a descriptor
    // opened since.
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Returns 0, or the errno of a failed close (which can report a failed write).
    int close()
    {
        // The number is forgotten before the call, whatever close answers. Linux frees the
        // descriptor even when close reports an error, so a second close from the destructor could
        // hit one that another thread has just opened.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Called once a regular file is ruled out, so the last line catches what no test above it names.
// The words are made to follow "it " in the message of replaceSettingsFile.
QString describeNode(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("is a symbolic link");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("is a directory");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("is a FIFO");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("is a socket");
    if (S_ISCHR(info.st_mode))
        return QStringLiteral("is a character device");
    if (S_ISBLK(info.st_mode))
        return QStringLiteral("is a block device");
    return QStringLiteral("is not a regular file");
}

// Device, inode and mode stay zero and bytes stays empty: a refused state carries only its reason,
// and replaceSettingsFile stops on the kind before it would use the rest.
SettingsFileState refused(const QString& why)
{
    SettingsFileState state;
    state.kind = SettingsFileState::Kind::Refused;
    state.refusal = why;
    return state;
}

QString withError(const char* what, int error)
{
    // Both places are filled by one arg call, so a percent sign inside the system's text is not
    // taken for a place marker. Example: "cannot be read (Permission denied)".
    return QStringLiteral("%1 (%2)").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

bool sameFile(const struct stat& info, const SettingsFileState& state)
{
    // An inode number is unique only within its device, so both are compared. This tests identity,
    // not content: a file edited in place still matches, while one renamed over the path does not.
    return S_ISREG(info.st_mode) && info.st_dev == state.device && info.st_ino == state.inode;
}

// Whether the path still holds what `expected` saw: nothing, or the same regular file.
bool stillAsSeen(int dirFd, const QByteArray& name, const SettingsFileState& expected)
{
    struct stat info;
    // A missing path matches only an expected absence. Another error, such as a denied search of
    // the directory, matches nothing, so the callers stop rather than rename on a guess.
    if (::fstatat(dirFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && expected.kind == SettingsFileState::Kind::Absent;
    return expected.kind != SettingsFileState::Kind::Absent && sameFile(info, expected);
}

// Hands out the directory as a descriptor, and the callers name files relative to it. The check,
// the rename and the flush then act on one directory even if its path is renamed or replaced in
// between. Throws when it cannot be opened.
FileDescriptor openDirectoryOf(const QString& path, bool create)
{
    const QString directory = QFileInfo(path).absolutePath();
    // QSettings creates the directories of a new settings file; so does the store.
    if (create && !QFileInfo::exists(directory))
        QDir().mkpath(directory);
    FileDescriptor fd(::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        throwCannotWrite(path, "cannot open its directory " + nativePath(directory) + " (" +
                                   systemError(errno) + ")");
    return fd;
}

// write may take less than it was offered, so the rest is offered again: of 10 bytes, 4 may go
// first and then 6. On false, errno holds the reason, which failWith reads. Empty data succeeds
// without a call.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of nothing sets no errno and could repeat forever, so it is turned into an I/O
        // error with a reason to report.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Renames without replacing: where the file system cannot promise that, the target is checked
// first, which leaves only the moment between check and rename open.
int renameNoReplace(int dirFd, const char* from, const char* to)
{
    // The kernel checks and renames in one step here. Returns 0 or an errno value, EEXIST when the
    // target name is taken.
    if (::renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL comes from a file system without the flag and ENOSYS from a kernel without the call;
    // only these two lead to the fallback. Other errors, EEXIST among them, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat info;
    if (::fstatat(dirFd, to, &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(dirFd, from, dirFd, to) == 0 ? 0 : errno;
}

} // namespace

// Goes from the cheapest look to the deepest: lstat on the path, then open, then fstat on what was
// opened, then the read. It reports through the returned kind instead of throwing, and the device,
// inode and mode it records are what the two functions below compare and copy.
SettingsFileState inspectSettingsFile(const QString& path, qint64 maxBytes)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info;
    if (::lstat(encoded.constData(), &info) != 0) {
        // Only ENOENT means that nothing is there. A path that cannot be examined for another
        // reason is refused, since taking it for absent would invite a write.
        if (errno == ENOENT)
            return SettingsFileState();
        return refused(withError("cannot be examined", errno));
    }
    // A symbolic link is not followed: replacing it would cut the link that someone laid, and
    // writing through it would write wherever it points, which someone else may choose.
    if (!S_ISREG(info.st_mode))
        return refused(describeNode(info));
    if (info.st_uid != ::geteuid())
        return refused(
            QStringLiteral("belongs to user %1, not to this user (%2)").arg(info.st_uid).arg(::geteuid()));

    SettingsFileState state;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    state.mode = info.st_mode;
    // O_NONBLOCK and O_NOFOLLOW: should the path be swapped for a FIFO or a link after lstat, the
    // open neither waits for a writer nor follows the link; fstat then tells it from the file.
    FileDescriptor fd(::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return refused(withError("cannot be read", errno));
    struct stat opened;
    // Device and inode must match what lstat saw, otherwise the type and owner checks above were
    // made on a different file.
    if (::fstat(fd.get(), &opened) != 0 || !sameFile(opened, state))
        return refused(QStringLiteral("changed while it was examined"));
    // The identity and mode are already recorded, so an oversized file can still be replaced or
    // moved aside though its bytes stay empty.
    if (opened.st_size > maxBytes) {
        state.kind = SettingsFileState::Kind::Oversized;
        return state;
    }

    // With 100 bytes on disk the buffer holds 101: the first read brings 100, the second finds
    // room for one more and returns 0, which proves the end without a resize. An empty file gets a
    // buffer of 1 and ends as Ours with no bytes.
    QByteArray bytes(static_cast<int>(opened.st_size) + 1, Qt::Uninitialized);
    qint64 total = 0;
    // One byte more than the file had: a file that grew past the bound is not read further.
    while (true) {
        if (total == bytes.size()) {
            if (total > maxBytes)
                break;
            // Reached when the file grew during the read. A full buffer of 101 becomes 203, and so
            // on up to maxBytes + 1; that last byte is what tells a file over the bound from one
            // exactly at it.
            bytes.resize(static_cast<int>(std::min<qint64>(maxBytes + 1, total * 2 + 1)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refused(withError("cannot be read", errno));
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > maxBytes) {
        state.kind = SettingsFileState::Kind::Oversized;
        return state;
    }
    bytes.truncate(static_cast<int>(total));
    state.kind = SettingsFileState::Kind::Ours;
    state.bytes = std::move(bytes);
    return state;
}

// Order matters throughout: write, set aside nothing, flush, close, check the path, rename, flush
// the directory. Until the rename, a failure removes the temporary file and leaves the old one
// untouched. Ours and Oversized take the same way; Absent differs in creating directories, in the
// mode and in the rename.
void replaceSettingsFile(const QString& path, const QByteArray& bytes, const SettingsFileState& expected)
{
    if (expected.kind == SettingsFileState::Kind::Refused)
        throwCannotWrite(path, "it " + expected.refusal.toStdString());
    const FileDescriptor dir = openDirectoryOf(path, expected.kind == SettingsFileState::Kind::Absent);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());

    QByteArray temporaryName;
    int fd = -1;
    // O_EXCL makes a taken name fail with EEXIST, and only then is another random name tried, up
    // to 16 times. The name is the target's plus a dot and up to 7 base-36 digits, in the same
    // directory because a rename cannot cross file systems.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporaryName = name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // Mode 0666 less the umask, as for any new file; an existing file's mode is kept below.
        fd = ::openat(dir.get(), temporaryName.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throwCannotWrite(path, "cannot create a new file beside it (" + systemError(errno) + ")");
    FileDescriptor file(fd);
    const auto failWith = [&](const std::string& why) {
        // Saved first, because unlinkat may overwrite errno. Callers that hold their error in a
        // variable put it into errno before calling. It does not return: throwCannotWrite throws,
        // and the descriptors close as the scopes unwind.
        const int error = errno;
        ::unlinkat(dir.get(), temporaryName.constData(), 0);
        throwCannotWrite(path, why + " (" + systemError(error) + ")");
    };

    if (expected.kind != SettingsFileState::Kind::Absent && ::fchmod(file.get(), expected.mode & 07777) != 0)
        failWith("cannot give the new file the mode of the old one");
    if (!writeAll(file.get(), bytes.constData(), bytes.size()))
        failWith("cannot write the new file");
    // The data must be on disk before the rename: otherwise a crash could leave the final name on
    // an empty or partial file.
    if (::fsync(file.get()) != 0)
        failWith("cannot flush the new file to disk");
    if (const int error = file.close()) {
        errno = error;
        failWith("cannot close the new file");
    }

    // With nothing expected, the rename itself must refuse a taken name. With a file expected,
    // replacing is the purpose, so its identity is checked just before a plain rename.
    if (expected.kind == SettingsFileState::Kind::Absent) {
        if (const int error = renameNoReplace(dir.get(), temporaryName.constData(), name.constData())) {
            errno = error;
            failWith(error == EEXIST
                         ? "something else appeared at the path meanwhile, and it was left as it is"
                         : "cannot rename the new file into place");
        }
    } else {
        if (!stillAsSeen(dir.get(), name, expected)) {
            errno = EBUSY;
            failWith("the file was replaced by something else meanwhile, which was left as it is");
        }
        if (::renameat(dir.get(), temporaryName.constData(), dir.get(), name.constData()) != 0)
            failWith("cannot rename the new file into place");
    }
    // The rename itself reaches the disk with the directory.
    if (::fsync(dir.get()) != 0 && errno != EINVAL)
        throwCannotWrite(path, "the new file is in place, but its directory cannot be flushed to disk (" +
                                   systemError(errno) + ")");
}

QString keepSettingsFileAside(const QString& path, const SettingsFileState& expected)
{
    const FileDescriptor dir = openDirectoryOf(path, false);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    // An expected absence passes this check when the path is still empty; the rename below then
    // fails with ENOENT and throws.
    if (!stillAsSeen(dir.get(), name, expected))
        throw std::runtime_error("cannot keep the unreadable settings file " + nativePath(path) +
                                 " aside: it was replaced by something else meanwhile");
    const QString stem = QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmssZ"));
    // The stamp counts whole seconds, so two files kept in one second would collide. The first try
    // has the bare stamp, the next ones end in -2, -3 and so on to -99.
    for (int n = 1; n < 100; ++n) {
        const QString suffix = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        const QByteArray asideName = name + QFile::encodeName(suffix);
        const int error = renameNoReplace(dir.get(), name.constData(), asideName.constData());
        if (error == EEXIST)
            continue;
        if (error != 0)
            throw std::runtime_error("cannot keep the unreadable settings file " + nativePath(path) +
                                     " aside (" + systemError(error) + ")");
        if (::fsync(dir.get()) != 0 && errno != EINVAL)
            throw std::runtime_error("the unreadable settings file " + nativePath(path) +
                                     " was renamed aside, but its directory cannot be flushed to disk");
        return path + suffix;
    }
    throw std::runtime_error("cannot keep the unreadable settings file " + nativePath(path) +
                             " aside: every name for it is taken");
}

} // namespace Norvane::App::detail

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SettingsFile_p.h"

#include "RegularFile_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace Norvane::App::detail {
namespace {

using Norvane::detail::FileDescriptor;
using Norvane::detail::FileLinks;
using Norvane::detail::FileOwner;
using Norvane::detail::OpenedFile;
using Norvane::detail::ReadResult;

// Inspects, replaces or sets aside the settings file, acting only on a regular file of the
// effective user. An inspection yields a state with the kind of thing found, its bytes and its
// identity. The caller hands that state back when it replaces the file or sets it aside, and both
// go ahead only while the path still holds what was inspected. Inspection reports trouble inside
// the state, whereas the other two throw std::runtime_error.
std::string nativePath(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

// Leaves seen and bytes at their defaults, so a refused state identifies no file. The reason must
// read on from the word "it", which replaceSettingsFile puts in front, as in "it is a FIFO".
SettingsFileState refused(const QString& why)
{
    SettingsFileState state;
    state.kind = SettingsFileState::Kind::Refused;
    state.refusal = why;
    return state;
}

// Both values go in through one arg call, so a percent sign and digit inside the first text is not
// taken for the second placeholder.
QString withError(const char* what, int error)
{
    return QStringLiteral("%1 (%2)").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

SettingsFileState inspectSettingsFile(const QString& path, qint64 maxBytes)
{
    // A symbolic link is not followed: replacing it would cut the link that someone laid, and
    // writing through it would write wherever it points, which someone else may choose.
    const OpenedFile file =
        Norvane::detail::openRegularFile(path, FileLinks::NotFollowed, FileOwner::EffectiveUser);
    switch (file.status) {
    case OpenedFile::Status::Opened:
        break;
    case OpenedFile::Status::Missing:
        // The default state is Absent with seen.exists false, which later lets a replacement
        // create the file but not overwrite one that appeared meanwhile.
        return SettingsFileState();
    case OpenedFile::Status::CannotExamine:
        return refused(withError("cannot be examined", file.error));
    case OpenedFile::Status::NotRegular:
        return refused(Norvane::detail::describeFileKind(file.info.st_mode));
    case OpenedFile::Status::NotOwned:
        return refused(QStringLiteral("belongs to user %1, not to this user (%2)")
                           .arg(file.info.st_uid)
                           .arg(::geteuid()));
    case OpenedFile::Status::CannotOpen:
        return refused(withError("cannot be read", file.error));
    }

    SettingsFileState state;
    // This information was taken from the open descriptor, so it identifies the very file read
    // below even if the path changes hands meanwhile.
    state.seen = Norvane::detail::fileSeen(file.info);
    // Set before reading, so both exits for a file that is too large return its identity with no
    // bytes. With maxBytes 100, a file of 100 bytes is read and one of 101 is not.
    state.kind = SettingsFileState::Kind::Oversized;
    if (file.info.st_size > maxBytes)
        return state;
    switch (Norvane::detail::readAtMost(file.fd.get(), maxBytes, file.info.st_size, state.bytes)) {
    case ReadResult::Whole:
        state.kind = SettingsFileState::Kind::Ours;
        return state;
    case ReadResult::TooLarge: // it grew past the bound since it was looked at
        return state;
    case ReadResult::ReadError:
        break;
    }
    // A fresh state drops the identity gathered above, so a file that could not be read is not
    // replaced on the strength of it.
    return refused(withError("cannot be read", errno));
}

void replaceSettingsFile(const QString& path, const QByteArray& bytes, const SettingsFileState& expected)
{
    std::string why;
    // Must come before the replacement: a refused state has seen.exists false, which
    // replaceFileAtomically would take for an empty path, hiding the real reason.
    if (expected.kind == SettingsFileState::Kind::Refused)
        why = "it " + expected.refusal.toStdString();
    else
        why = Norvane::detail::replaceFileAtomically(path, bytes, expected.seen,
                                                     Norvane::detail::Replacing::OnlyWhatWasSeen);
    if (!why.empty())
        throw std::runtime_error("cannot write the settings file " + nativePath(path) + ": " + why);
}

QString keepSettingsFileAside(const QString& path, const SettingsFileState& expected)
{
    const FileDescriptor dir = Norvane::detail::openDirectoryOf(path);
    if (!dir.valid())
        throw std::runtime_error("cannot keep the unreadable settings file " + nativePath(path) +
                                 " aside: cannot open its directory (" + std::strerror(errno) + ")");
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    // A refused state stops here too, since its empty identity does not match a path that holds
    // something.
    if (!Norvane::detail::stillAsSeen(dir.get(), name.constData(), expected.seen))
        throw std::runtime_error("cannot keep the unreadable settings file " + nativePath(path) +
                                 " aside: it was replaced by something else meanwhile");
    const QString stem = QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmssZ"));
    // The first name has no counter, then come "-2" to "-99", so files set aside within the same
    // second get different names. The time is taken once, before the loop.
    for (int n = 1; n < 100; ++n) {
        const QString suffix = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        const QByteArray asideName = name + QFile::encodeName(suffix);
        const int error =
            Norvane::detail::renameNoReplace(dir.get(), name.constData(), asideName.constData());
        if (error == EEXIST)
            continue;
        // The error is the return value of renameNoReplace, not errno. Anything but a taken name
        // would fail for the next suffix as well, so the loop ends.
        if (error != 0)
            throw std::runtime_error("cannot keep the unreadable settings file " + nativePath(path) +
                                     " aside (" + std::strerror(error) + ")");
        // A failure here is thrown although the file already has its new name, so the caller does
        // not learn that name from a return value.
        if (!Norvane::detail::syncToDisk(dir.get()))
            throw std::runtime_error("the unreadable settings file " + nativePath(path) +
                                     " was renamed aside, but its directory cannot be flushed to disk");
        return path + suffix;
    }
    throw std::runtime_error("cannot keep the unreadable settings file " + nativePath(path) +
                             " aside: every name for it is taken");
}

} // namespace Norvane::App::detail

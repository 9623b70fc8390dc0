// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ReadOnlyCopies.h"

#include "CommandLine.h"
#include "SignalCleanup.h"

#include "BlockList_p.h"
#include "RegularFile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OpenglCheck {

namespace {

[[noreturn]] void failCopy(const QString& from)
{
    throw CommandError("--read-only: cannot copy " + QFile::encodeName(from).toStdString());
}

// Copies a regular file of at most maxBytes with its modification time (the report tells the
// cache's age), every write checked. Anything else at the path is left alone unopened, or opened
// without blocking and left once it shows what it is. Returns false when the file is larger.
bool copyRegularFile(const QString& from, const QString& to, qint64 maxBytes)
{
    using Norvane::detail::OpenedFile;
    const OpenedFile in = Norvane::detail::openRegularFile(from, Norvane::detail::FileLinks::Followed,
                                                           Norvane::detail::FileOwner::Anyone);
    switch (in.status) {
    case OpenedFile::Status::Opened:
        break;
    case OpenedFile::Status::Missing:
    case OpenedFile::Status::CannotExamine:
    case OpenedFile::Status::NotRegular:
    case OpenedFile::Status::NotOwned:
        return true;
    case OpenedFile::Status::CannotOpen:
        failCopy(from);
    }
    if (in.info.st_size > maxBytes)
        return false;
    QDir().mkpath(QFileInfo(to).path());
    const Norvane::detail::FileDescriptor out(::open(
        QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid())
        failCopy(from);
    char buffer[1 << 16];
    qint64 total = 0;
    for (;;) {
        const ssize_t got = Norvane::detail::readRetrying(in.fd.get(), buffer, sizeof buffer);
        if (got < 0)
            failCopy(from);
        if (got == 0)
            break;
        total += got;
        if (total > maxBytes) // it grew while it was copied
            return false;
        if (!Norvane::detail::writeAll(out.get(), buffer, got))
            failCopy(from);
    }
    const struct timespec times[2] = {in.info.st_atim, in.info.st_mtim};
    ::futimens(out.get(), times);
    return true;
}

} // namespace

ReadOnlyCopies::ReadOnlyCopies(const QString& settingsFile)
{
    if (!m_dir.isValid())
        throw CommandError("--read-only: cannot create a temporary directory");
    SignalCleanup::removeOnSignal(m_dir.path());
    m_settingsCopy = m_dir.filePath(QStringLiteral("config/") + QFileInfo(settingsFile).fileName());
    QDir().mkpath(QFileInfo(m_settingsCopy).path());
    copyRegularFile(settingsFile, m_settingsCopy, Norvane::BlockList::unlimitedBytes);
}

ReadOnlyCopies::~ReadOnlyCopies()
{
    SignalCleanup::removeOnSignal(QString());
}

QString ReadOnlyCopies::dataDirectory() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString ReadOnlyCopies::copyCache(const QString& originalCache, const QString& cacheCopy) const
{
    // The copy's path comes from the application's name: it must stay in the copies' directory.
    if (!QDir::cleanPath(cacheCopy).startsWith(m_dir.path() + QLatin1Char('/')))
        throw CommandError("--read-only: the cache's copy would lie outside the temporary directory");
    const qint64 maxBytes = Norvane::BlockList::checkedListMaxBytes();
    if (copyRegularFile(originalCache, cacheCopy, maxBytes))
        return QString();
    QFile::remove(cacheCopy);
    return QStringLiteral(
               "the cache (%1 bytes) is larger than the %2 bytes the check reads; it was not copied, "
               "and the check ran as it does with an unreadable cache")
        .arg(QFileInfo(originalCache).size())
        .arg(maxBytes);
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListCache_p.h"

#include "BlockListEntries_p.h"

#include "AtomicReplacement_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::BlockList {

QString devicesListCacheFile()
{
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Without a data directory the name would resolve against the file-system root.
    if (directory.isEmpty())
        return QString();
    return directory + QDir::separator() + devicesListFileName();
}

QString devicesListCachePath()
{
    const QString path = devicesListCacheFile();
    if (!path.isEmpty())
        QDir().mkpath(QFileInfo(path).path());
    return path;
}

bool storeDevicesList(const QString& cachePath, const QByteArray& payload)
{
    if (payload.isEmpty() || cachePath.isEmpty())
        return false;
    // A file its owner may not write stays as it is; the owner's write bit gives root the same
    // answer as every other user. What else is there is replaced, not written into: a link is
    // not followed, a FIFO never opened.
    struct stat info;
    Norvane::detail::FileSeen seen;
    if (::lstat(QFile::encodeName(cachePath).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode) || !(info.st_mode & S_IWUSR))
            return false;
        seen = Norvane::detail::fileSeen(info);
    } else if (errno != ENOENT) {
        return false;
    }
    // Any failure (a full disk often shows only at the flush to disk) leaves the previous list.
    return Norvane::detail::replaceFileAtomically(cachePath, payload, seen,
                                                  Norvane::detail::Replacing::WhateverIsThere)
        .empty();
}

} // namespace Norvane::BlockList

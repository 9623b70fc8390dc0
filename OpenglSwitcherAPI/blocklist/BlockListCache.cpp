// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListCache_p.h"

#include "BlockListEntries_p.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace Norvane::BlockList {
namespace {

// A file system may report a full disk only when the data reaches it. EINVAL: this file cannot
// be synced at all, which says nothing about its data.
bool syncToDisk(QSaveFile& file)
{
    int result;
    do
        result = ::fsync(file.handle());
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

} // namespace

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
    // A file its owner may not write stays as it is. QSaveFile asks access(), which lets root
    // replace it: the owner's write bit gives every user the same answer.
    const QFileInfo existing(cachePath);
    if (existing.exists() && !existing.permission(QFileDevice::WriteOwner))
        return false;
    QSaveFile file(cachePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile notices only some failed writes by itself: the last buffered block fails in
    // commit() unseen, and commit() ignores a failed sync. Any of them leaves the previous list.
    if (file.write(payload) != payload.size() || !file.flush() || !syncToDisk(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Norvane::BlockList

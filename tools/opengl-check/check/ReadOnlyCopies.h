// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QTemporaryDir>

namespace OpenglCheck {

// Lets the check run on a customer's machine without changing it: the settings file and the
// cached block list are copied into a temporary directory, and the check is pointed at the
// copies. The originals are only read, and only when they are regular files. Pointing the data
// location at the copies (XDG_DATA_HOME) is the caller's step, in the order the check command
// spells out. The directory goes when the copies do, and also when SIGTERM, SIGINT or SIGHUP
// ends the process (SignalCleanup).
class ReadOnlyCopies
{
public:
    // Copies the settings file (the original, which need not exist).
    explicit ReadOnlyCopies(const QString& settingsFile);
    ~ReadOnlyCopies();
    ReadOnlyCopies(const ReadOnlyCopies&) = delete;
    ReadOnlyCopies& operator=(const ReadOnlyCopies&) = delete;

    QString directory() const { return m_dir.path(); }
    QString settingsCopy() const { return m_settingsCopy; }

    // The directory to use as the data location (XDG_DATA_HOME).
    QString dataDirectory() const;

    // Copies the cache from its original path to its path under the data directory, which the
    // caller derives after pointing the data location here. A cache larger than the check reads
    // is not copied: the check would ignore it, so without it the check behaves as it would
    // with it, and copying it could cost gigabytes. Returns why it was not copied, empty when it
    // was (or when there is none).
    QString copyCache(const QString& originalCache, const QString& cacheCopy) const;

private:
    QTemporaryDir m_dir;
    QString m_settingsCopy;
};

} // namespace OpenglCheck

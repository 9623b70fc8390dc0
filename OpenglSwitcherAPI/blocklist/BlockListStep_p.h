// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

#include "BlockListDownload_p.h"
#include "BlockListScan_p.h"

#include <QString>

#include <string>

namespace Norvane::BlockList {

// What one run of the block-list step did, for the check and for opengl-check's report.
struct BlockListOutcome
{
    // Cache: the whole list just downloaded, now the cache's, or (when none arrived) the cache.
    // Download: the whole list just downloaded could not be stored, so it was matched in memory,
    // for this check only (an older cache is not read).
    enum class Source { Cache, Fallback, Download, None };

    DevicesListDownload download;  // the server's answer and what became of it
    bool cacheUpdated = false;     // the server answered with a list that replaced the cache
    bool cacheStoreFailed = false; // the server answered with a whole list the cache could not take
    Source source = Source::None;  // the file the entries were read from
    QString path;                  // that file's path (the fallback's is relative); empty for Download
    DevicesListMatch match;        // how many entries it gave, and the first that blocks the renderer
    std::string renderer;          // the probe's renderer string, as matched

    bool blocked() const { return match.blocked(); }
};

// The block-list step of a Strict check: downloads the list (or collects the download that
// StartOpenglCheck began) and matches the probe's renderer against the whole list received,
// storing it in the cache on the way; only when none arrived is the cache read, and only when
// the cache is unreadable too, the fallback. Exceptions of the probe pass through.
BlockListOutcome runBlockListStep();

// The file the step reads when no whole list arrived: the cache when it can be read whole, else the fallback
// "DevicesList" in the current directory, else none (an empty list).
BlockListOutcome::Source readBlockListFile(const QString& cachePath, QString& path, QByteArray& contents);

} // namespace Norvane::BlockList

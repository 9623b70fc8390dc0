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

namespace Norvane::App::detail {

// What one run of the block-list step did, for the check and for opengl-check's report.
struct BlockListOutcome
{
    // Download: the cache could not be written and held no older list, so the whole list just
    // downloaded was matched in memory, for this check only.
    enum class Source { Cache, Fallback, Download, None };

    DevicesListDownload download; // the server's answer and what became of it
    bool cacheUpdated = false;    // the server answered with a list that replaced the cache
    Source source = Source::None; // the file the entries were read from
    QString path;                 // that file's path (the fallback's is relative); empty for Download
    DevicesListMatch match;       // how many entries it gave, and the first that blocks the renderer
    std::string renderer;         // the probe's renderer string, as matched

    bool blocked() const { return match.blocked(); }
};

// The block-list step of a Strict check: downloads the list (or collects the download that
// StartOpenglCheck began), refreshes the cache, reads it back and matches the probe's renderer
// against it. Exceptions of the probe pass through.
BlockListOutcome runBlockListStep();

// The file the step reads back: the cache when it can be read whole, else the fallback
// "DevicesList" in the current directory, else none (an empty list).
BlockListOutcome::Source readBlockListFile(const QString& cachePath, QString& path, QByteArray& contents);

} // namespace Norvane::App::detail

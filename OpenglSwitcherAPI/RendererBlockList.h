#pragma once

#include "DevicesListDownload.h"

#include <QList>
#include <QString>

namespace Norvane::App::detail {

// What one run of the block-list step did, for the check and for opengl-check's report.
struct BlockListOutcome
{
    enum class Source { Cache, Fallback, None };

    DevicesListDownload download; // the server's answer and what became of it
    bool cacheUpdated = false;    // the server answered with a list that replaced the cache
    Source source = Source::None; // the file the entries were read from
    QString path;                 // that file's path (the fallback's is relative)
    QList<QString> entries;
    QList<int> entryLines; // the line number (1-based) of each entry in that file
    int matchedEntry = -1; // index into entries, -1 when the renderer is not blocked

    bool blocked() const { return matchedEntry >= 0; }
};

// Reads the list back: from the cache, or from the fallback "DevicesList" in the current directory
// when the cache cannot be read. Fills source, path and entries.
BlockListOutcome readBlockList(const QString& cachePath);

// Matches the renderer against the entries read; fills matchedEntry.
void matchRenderer(BlockListOutcome& outcome, const QString& renderer);

// The block-list step of a Strict check: downloads the list, refreshes the cache, reads it back
// and matches the probe's renderer against it. Exceptions of the probe pass through.
BlockListOutcome runBlockListStep();

} // namespace Norvane::App::detail

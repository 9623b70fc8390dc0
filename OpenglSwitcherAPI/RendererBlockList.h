#pragma once

#include <QList>
#include <QString>

namespace Norvane::App::detail {

// What one run of the block-list step did, for the check and for opengl-check's report.
struct BlockListOutcome
{
    enum class Source { Cache, Fallback, None };

    bool downloaded = false;  // the server answered with a list
    bool cacheUpdated = false; // and it replaced the cache
    Source source = Source::None; // the file the entries were read from
    QString path;                 // that file's path (the fallback's is relative)
    QList<QString> entries;
    QString renderer;
    int matchedEntry = -1; // index into entries, -1 when the renderer is not blocked

    bool blocked() const { return matchedEntry >= 0; }
};

// The block-list step of a Strict check: downloads the list, refreshes the cache, reads the list
// back (from the cache, or from the fallback "DevicesList" in the current directory when the
// cache cannot be opened) and matches the probe's renderer against it. Exceptions of the probe
// pass through.
BlockListOutcome runBlockListStep();

} // namespace Norvane::App::detail

namespace Norvane::App {

// The step as the check asks it: true when the probe's renderer is on the list.
inline bool isRendererBlocked()
{
    return detail::runBlockListStep().blocked();
}

} // namespace Norvane::App

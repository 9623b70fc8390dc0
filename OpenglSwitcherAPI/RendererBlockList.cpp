/*
 * Finds out whether the current renderer is on a list of blocked devices. The step downloads the
 * list, stores it in a cache file, reads it back from there or from a fallback file, and looks the
 * renderer up in the entries. One BlockListOutcome carries the results from stage to stage, so the
 * entries must be read before the renderer is matched.
 */
#include "RendererBlockList.h"

#include "DevicesList.h"
#include "DevicesListCache.h"
#include "DevicesListDownload.h"

#include <host/OglManager.h>

namespace Norvane::App::detail {

BlockListOutcome readBlockList(const QString& cachePath)
{
    BlockListOutcome outcome;
    // If neither file can be read, source stays None and path stays empty.
    if (readDevicesList(cachePath, outcome.entries, devicesListMaxBytes, &outcome.entryLines)) {
        outcome.source = BlockListOutcome::Source::Cache;
        outcome.path = cachePath;
    } else if (readDevicesList(devicesListFileName(), outcome.entries, devicesListMaxBytes, &outcome.entryLines)) {
        outcome.source = BlockListOutcome::Source::Fallback;
        outcome.path = devicesListFileName();
    }
    return outcome;
}

void matchRenderer(BlockListOutcome& outcome, const QString& renderer)
{
    outcome.matchedEntry = findBlockingEntry(outcome.entries, renderer);
}

BlockListOutcome runBlockListStep()
{
    DevicesListDownload download = downloadDevicesList(devicesListUrl(), devicesListMaxBytes);
    const QString cachePath = devicesListCachePath();
    const bool cacheUpdated = storeDevicesList(cachePath, download.payload);
    download.payload.clear(); // the list is read back from the file

    // Always read back from the file: when the write failed, an older cache is read instead.
    BlockListOutcome outcome = readBlockList(cachePath);
    const std::string renderer = Ogl::OglManager::GetInstance().GetRenderer();
    matchRenderer(outcome, QString::fromUtf8(renderer.data(), static_cast<int>(renderer.size())));
    // Moved in last, after storing has used the payload and it was cleared, so the outcome does
    // not carry the list's bytes.
    outcome.download = std::move(download);
    outcome.cacheUpdated = cacheUpdated;
    return outcome;
}

} // namespace Norvane::App::detail

#include "BlockListStep_p.h"

#include "BlockListCache_p.h"
#include "BlockListDownload_p.h"
#include "BlockListEntries_p.h"
#include "BlockListFile_p.h"

#include <host/OglManager.h>

namespace Norvane::App::detail {

BlockListOutcome::Source readBlockListFile(const QString& cachePath, QString& path, QByteArray& contents)
{
    if (readDevicesListFile(cachePath, devicesListMaxBytes, contents) == ListFileError::None) {
        path = cachePath;
        return BlockListOutcome::Source::Cache;
    }
    // A missing fallback simply leaves the list empty.
    if (readDevicesListFile(devicesListFileName(), devicesListMaxBytes, contents) == ListFileError::None) {
        path = devicesListFileName();
        return BlockListOutcome::Source::Fallback;
    }
    contents.clear();
    return BlockListOutcome::Source::None;
}

BlockListOutcome runBlockListStep()
{
    DevicesListDownload download = downloadDevicesList(devicesListUrl(), devicesListMaxBytes);
    const QString cachePath = devicesListCachePath();
    const bool cacheUpdated = storeDevicesList(cachePath, download.payload);
    download.payload.clear(); // the list is read back from the file

    // Always read back from the file: when the write failed, an older cache is read instead.
    BlockListOutcome outcome;
    QByteArray contents;
    outcome.source = readBlockListFile(cachePath, outcome.path, contents);
    const std::string renderer = Ogl::OglManager::GetInstance().GetRenderer();
    outcome.match =
        scanDevicesList(contents, QString::fromUtf8(renderer.data(), static_cast<int>(renderer.size())));
    outcome.renderer = renderer;
    outcome.download = std::move(download);
    outcome.cacheUpdated = cacheUpdated;
    return outcome;
}

} // namespace Norvane::App::detail

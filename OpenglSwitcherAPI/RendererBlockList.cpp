#include "RendererBlockList.h"

#include "DevicesList.h"
#include "DevicesListCache.h"
#include "DevicesListDownload.h"

#include <host/OglManager.h>

#include <QFile>

namespace Norvane::App::detail {

BlockListOutcome readBlockList(const QString& cachePath)
{
    BlockListOutcome outcome;
    QFile file(cachePath);
    outcome.entries = FillDevicesList(file);
    if (file.isOpen()) {
        outcome.path = file.fileName();
        // Without a cache path the QFile was pointed at the fallback straight away.
        outcome.source =
            outcome.path == cachePath ? BlockListOutcome::Source::Cache : BlockListOutcome::Source::Fallback;
    }
    return outcome;
}

void matchRenderer(BlockListOutcome& outcome, const QString& renderer)
{
    outcome.matchedEntry = findBlockingEntry(outcome.entries, renderer);
}

BlockListOutcome runBlockListStep()
{
    const QByteArray payload = downloadDevicesList(devicesListUrl());
    const QString cachePath = devicesListCachePath();
    const bool cacheUpdated = storeDevicesList(cachePath, payload);

    // Always read back from the file: when the write failed, an older cache is read instead.
    BlockListOutcome outcome = readBlockList(cachePath);
    const std::string renderer = Ogl::OglManager::GetInstance().GetRenderer();
    matchRenderer(outcome, QString::fromUtf8(renderer.data(), static_cast<int>(renderer.size())));
    outcome.cacheUpdated = cacheUpdated;
    return outcome;
}

} // namespace Norvane::App::detail

#include "RendererBlockList.h"

#include "DevicesList.h"
#include "DevicesListCache.h"
#include "DevicesListDownload.h"

#include <host/OglManager.h>

#include <QFile>

namespace Norvane::App::detail {

BlockListOutcome runBlockListStep()
{
    BlockListOutcome outcome;

    const QByteArray payload = downloadDevicesList(devicesListUrl());
    outcome.downloaded = !payload.isEmpty();
    const QString cachePath = devicesListCachePath();
    outcome.cacheUpdated = storeDevicesList(cachePath, payload);

    // Always read back from the file: when the write failed, an older cache is read instead.
    QFile file(cachePath);
    outcome.entries = FillDevicesList(file);
    if (file.isOpen()) {
        outcome.path = file.fileName();
        outcome.source = outcome.path == cachePath && !cachePath.isEmpty() ? BlockListOutcome::Source::Cache
                                                                           : BlockListOutcome::Source::Fallback;
    }

    const std::string renderer = Ogl::OglManager::GetInstance().GetRenderer();
    outcome.renderer = QString::fromUtf8(renderer.data(), static_cast<int>(renderer.size()));
    outcome.matchedEntry = findBlockingEntry(outcome.entries, outcome.renderer);
    return outcome;
}

} // namespace Norvane::App::detail

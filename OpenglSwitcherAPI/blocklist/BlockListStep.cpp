// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListStep_p.h"

#include "BlockListCache_p.h"
#include "BlockListDownload_p.h"
#include "BlockListEarlyDownload_p.h"
#include "BlockListEntries_p.h"
#include "BlockListFile_p.h"

#include <host/OglManager.h>

namespace Norvane::App::detail {

BlockListOutcome::Source readBlockListFile(const QString& cachePath, QString& path, QByteArray& contents)
{
    if (readDevicesListFile(cachePath, devicesListMaxBytes, contents) == ListFileError::NoError) {
        path = cachePath;
        return BlockListOutcome::Source::Cache;
    }
    // A missing fallback simply leaves the list empty.
    if (readDevicesListFile(devicesListFileName(), devicesListMaxBytes, contents) == ListFileError::NoError) {
        path = devicesListFileName();
        return BlockListOutcome::Source::Fallback;
    }
    contents.clear();
    return BlockListOutcome::Source::None;
}

BlockListOutcome runBlockListStep()
{
    std::unique_ptr<DevicesListFetch> fetch = takeEarlyDevicesListFetch();
    // A child forked after the early start downloads on its own: the early one is its parent's.
    if (fetch && !fetch->startedInThisProcess())
        fetch.reset();
    if (!fetch)
        fetch = std::make_unique<DevicesListFetch>(devicesListUrl(), devicesListMaxBytes);
    DevicesListDownload download = fetch->collect();
    fetch.reset();
    const QString cachePath = devicesListCachePath();
    const bool cacheUpdated = storeDevicesList(cachePath, download.payload);

    // Read back from the file: when the write failed, an older cache is read instead.
    BlockListOutcome outcome;
    QByteArray contents;
    outcome.source = readBlockListFile(cachePath, outcome.path, contents);
    // A whole list that could not be stored, with no older one to stand in for it, still counts
    // for this check: only the cache makes it last.
    if (!cacheUpdated && download.verdict == AnswerVerdict::Taken &&
        outcome.source != BlockListOutcome::Source::Cache) {
        outcome.source = BlockListOutcome::Source::Download;
        outcome.path.clear();
        contents = download.payload;
    }
    download.payload.clear();
    const std::string renderer = Ogl::OglManager::GetInstance().GetRenderer();
    outcome.match =
        scanDevicesList(contents, QString::fromUtf8(renderer.data(), static_cast<int>(renderer.size())));
    outcome.renderer = renderer;
    outcome.download = std::move(download);
    outcome.cacheUpdated = cacheUpdated;
    return outcome;
}

} // namespace Norvane::App::detail

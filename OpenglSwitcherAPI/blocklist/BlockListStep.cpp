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

namespace Norvane::BlockList {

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

namespace {

// The download begun early asked Qt for the proxy at once, and a host may set its proxy a little
// later in its start-up (once its preferences are read). So Qt is asked again now, on a worker
// (a system configuration may look for a PAC file), within the early download's bound: where it
// answers another route, the download starts again through that one, as the check would have
// without the early start; otherwise the early download stands. One still in its first proxy
// query takes what Qt answers when it does.
DevicesListDownload collectFollowingTheProxy(std::unique_ptr<DevicesListFetch> early)
{
    const std::optional<ProxyRoute> asked = early->proxyRoute();
    if (!asked)
        return early->collect();
    // Meanwhile the early download runs on, and a host's slot may end the process in this wait.
    stopAtProcessEnd(*early);
    DevicesListFetch again(devicesListUrl(), devicesListMaxBytes, early->deadline(), *asked);
    DevicesListDownload through = again.collect();
    // Qt answered the same route, or did not answer in time: the early download stands.
    if (again.routeUnchanged() || !again.proxyRoute())
        return early->collect();
    return through;
}

} // namespace

BlockListOutcome runBlockListStep()
{
    std::unique_ptr<DevicesListFetch> fetch = takeEarlyDevicesListFetch();
    // A child forked after the early start downloads on its own: the early one is its parent's.
    if (fetch && !fetch->startedInThisProcess())
        fetch.reset();
    DevicesListDownload download = fetch ? collectFollowingTheProxy(std::move(fetch))
                                         : DevicesListFetch(devicesListUrl(), devicesListMaxBytes).collect();
    const QString cachePath = devicesListCachePath();
    BlockListOutcome outcome;
    QByteArray contents;
    if (download.verdict == AnswerVerdict::Taken) {
        // A whole list decides this check as it arrived; storing it only makes it last. Were it
        // read back instead, a store that failed would let an older cache stand in for it.
        contents = download.payload;
        outcome.cacheUpdated = storeDevicesList(cachePath, download.payload);
        outcome.cacheStoreFailed = !outcome.cacheUpdated;
        outcome.source =
            outcome.cacheUpdated ? BlockListOutcome::Source::Cache : BlockListOutcome::Source::Download;
        if (outcome.cacheUpdated)
            outcome.path = cachePath;
    } else {
        outcome.source = readBlockListFile(cachePath, outcome.path, contents);
    }
    download.payload.clear();
    const std::string renderer = Ogl::OglManager::GetInstance().GetRenderer();
    outcome.match =
        scanDevicesList(contents, QString::fromUtf8(renderer.data(), static_cast<int>(renderer.size())));
    outcome.renderer = renderer;
    outcome.download = std::move(download);
    return outcome;
}

} // namespace Norvane::BlockList

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockList_p.h"

#include "BlockListCache_p.h"
#include "BlockListDownload_p.h"

namespace Norvane::BlockList {

// A password in NORVANE_DOWNLOAD_SERVER stays out of every report and log these names reach.

QString downloadServer()
{
    return App::detail::withPasswordMasked(App::detail::downloadServerBase());
}

QString downloadUrl()
{
    return App::detail::devicesListUrlForReports();
}

QString cacheFilePath()
{
    return App::detail::devicesListCacheFile();
}

} // namespace Norvane::BlockList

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
    return withPasswordMasked(downloadServerBase());
}

QString downloadUrl()
{
    return devicesListUrlForReports();
}

QString cacheFilePath()
{
    return devicesListCacheFile();
}

} // namespace Norvane::BlockList

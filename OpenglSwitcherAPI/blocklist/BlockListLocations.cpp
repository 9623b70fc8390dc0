#include <OpenglSwitcherAPI/BlockList.h>

#include "BlockListCache_p.h"
#include "BlockListDownload_p.h"

#include <QUrl>

namespace Norvane::BlockList {

// A password in NORVANE_DOWNLOAD_SERVER stays out of every report and log these names reach.

QString downloadServer()
{
    return QUrl(App::detail::downloadServerBase(), QUrl::TolerantMode).toString(QUrl::RemovePassword);
}

QString downloadUrl()
{
    return App::detail::devicesListUrl().toString(QUrl::RemovePassword);
}

QString cacheFilePath()
{
    return App::detail::devicesListCacheFile();
}

} // namespace Norvane::BlockList

#include "DevicesListCache.h"

#include "DevicesList.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace Norvane::App::detail {

QString devicesListCachePath()
{
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    // Without a data directory the name would resolve against the file-system root.
    if (directory.isEmpty())
        return QString();
    QDir().mkpath(directory);
    return directory + QDir::separator() + devicesListFileName();
}

bool storeDevicesList(const QString& cachePath, const QByteArray& payload)
{
    if (payload.isEmpty() || cachePath.isEmpty())
        return false;
    QSaveFile file(cachePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(payload);
    return file.commit(); // a short write makes commit() discard the temporary file
}

} // namespace Norvane::App::detail

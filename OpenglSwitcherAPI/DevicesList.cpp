#include "DevicesList.h"

#include <QFile>

namespace Norvane::App {
namespace {

// Set when the library is loaded.
const QString devicesList = QStringLiteral("DevicesList");

} // namespace

namespace detail {

const QString& devicesListFileName()
{
    return devicesList;
}

QString devicesListEntry(const QByteArray& line)
{
    // QByteArray::simplified() treats exactly space, \t, \n, \v, \f and \r as whitespace.
    const QByteArray simplified = line.simplified();
    const int nul = simplified.indexOf('\0');
    return QString::fromUtf8(simplified.constData(), nul < 0 ? simplified.size() : nul);
}

bool readDevicesList(QFile& file, QList<QString>& entries)
{
    // Opened without QIODevice::Text: the bytes come as they are, and simplification drops a CR.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QString entry = devicesListEntry(file.readLine());
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return true;
}

QList<QString> FillDevicesList(QFile& file)
{
    QList<QString> entries;
    if (!readDevicesList(file, entries)) {
        file.setFileName(devicesList);
        readDevicesList(file, entries); // a missing fallback simply leaves the list empty
    }
    return entries;
}

int findBlockingEntry(const QList<QString>& entries, const QString& renderer)
{
    for (int i = 0; i < entries.size(); ++i)
        if (renderer.indexOf(entries.at(i), 0, Qt::CaseSensitive) != -1)
            return i;
    return -1;
}

} // namespace detail
} // namespace Norvane::App

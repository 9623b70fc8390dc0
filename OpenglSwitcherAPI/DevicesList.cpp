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

bool forEachDevicesListLine(QFile& file, const std::function<void(const QByteArray& line)>& onLine)
{
    // Opened without QIODevice::Text: the bytes come as they are, and simplification drops a CR.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read in large blocks and cut into lines here: QIODevice::readLine() allocates and grows a
    // buffer for every line, which made reading a long list several times slower.
    QByteArray pending;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 16);
        if (block.isEmpty())
            break; // a read error: keep what was read
        pending += block;
        int start = 0;
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', start)) {
            onLine(QByteArray::fromRawData(pending.constData() + start, end - start));
            start = end + 1;
        }
        pending.remove(0, start);
    }
    if (!pending.isEmpty())
        onLine(pending);
    return true;
}

bool readDevicesList(QFile& file, QList<QString>& entries)
{
    return forEachDevicesListLine(file, [&entries](const QByteArray& line) {
        QString entry = devicesListEntry(line);
        if (!entry.isEmpty())
            entries.append(std::move(entry));
    });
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

bool entryBlocks(const QString& entry, const QString& renderer)
{
    return renderer.indexOf(entry, 0, Qt::CaseSensitive) != -1;
}

int findBlockingEntry(const QList<QString>& entries, const QString& renderer)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entryBlocks(entries.at(i), renderer))
            return i;
    return -1;
}

} // namespace detail
} // namespace Norvane::App

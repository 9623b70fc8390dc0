#include "BlockListEntries_p.h"

#include "BlockListFile_p.h"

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

bool readDevicesList(const QString& path, QList<QString>& entries, qint64 maxBytes, QList<int>* lines)
{
    // Gathered apart: a file that fails part-way must not leave half a list behind.
    QList<QString> read;
    QList<int> readLines;
    int number = 0;
    const ListFileError error = forEachDevicesListLine(path, maxBytes, [&](const QByteArray& line) {
        ++number;
        QString entry = devicesListEntry(line);
        if (entry.isEmpty())
            return;
        read.append(std::move(entry));
        if (lines)
            readLines.append(number);
    });
    if (error != ListFileError::None)
        return false;
    entries.append(read);
    if (lines)
        lines->append(readLines);
    return true;
}

QList<QString> FillDevicesList(QFile& file)
{
    QList<QString> entries;
    if (!readDevicesList(file.fileName(), entries)) {
        file.setFileName(devicesList);
        readDevicesList(file.fileName(), entries); // a missing fallback simply leaves the list empty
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

#include "DevicesList.h"

#include <QFile>

namespace Norvane::App {
namespace {

// Set when the library is loaded.
const QString devicesList = QStringLiteral("DevicesList");

} // namespace

namespace detail {
namespace {

void appendEntry(const QByteArray& line, QList<QString>& entries)
{
    QString entry = devicesListEntry(line);
    if (!entry.isEmpty())
        entries.append(std::move(entry));
}

} // namespace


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
            appendEntry(QByteArray::fromRawData(pending.constData() + start, end - start), entries);
            start = end + 1;
        }
        pending.remove(0, start);
    }
    if (!pending.isEmpty()) // the last line needs no LF
        appendEntry(pending, entries);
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

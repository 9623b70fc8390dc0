// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListEntries_p.h"

#include <QFile>

namespace Norvane::BlockList {
namespace {

// Set when the library is loaded.
const QString devicesList = QStringLiteral("DevicesList");

} // namespace

const QString& devicesListFileName()
{
    return devicesList;
}

bool readDevicesList(const QString& path, QList<QString>& entries, qint64 maxBytes, QList<int>* lines)
{
    // Gathered apart: a file that fails part-way must not leave half a list behind.
    QList<QString> read;
    QList<int> readLines;
    const FileError error = forEachLine(path, maxBytes, [&](const Line& line) {
        if (line.entry.isEmpty())
            return;
        read.append(line.entry);
        if (lines)
            readLines.append(line.number);
    });
    if (error != FileError::NoError)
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

QString entryOf(const QByteArray& line)
{
    // QByteArray::simplified() treats exactly space, \t, \n, \v, \f and \r as whitespace.
    const QByteArray simplified = line.simplified();
    const int nul = simplified.indexOf('\0');
    return QString::fromUtf8(simplified.constData(), nul < 0 ? simplified.size() : nul);
}

bool entryBlocks(const QString& entry, const QString& renderer)
{
    return renderer.indexOf(entry, 0, Qt::CaseSensitive) != -1;
}

qint64 checkedListMaxBytes()
{
    return devicesListMaxBytes;
}

} // namespace Norvane::BlockList

#pragma once

// The renderer block list: its file name, its line format and the match against a renderer.
// One implementation, used by the start-up check and by opengl-check's reports and list tools.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QFile;

namespace Norvane::App::detail {

// "DevicesList": the name of the cache file and of the fallback file in the current directory.
const QString& devicesListFileName();

// The entry one line of the file gives: the line simplified as bytes (leading and trailing
// space, tab, LF, VT, FF and CR removed, inner runs of them made one space), then decoded as
// UTF-8 up to the first NUL byte. Empty for a line that holds nothing else.
QString devicesListEntry(const QByteArray& line);

// Opens the file read-only (as bytes) and hands each of its lines to onLine in file order, without
// the LF that ends it; the last line needs none. Returns false when the file cannot be opened.
// The file stays open.
bool forEachDevicesListLine(QFile& file, const std::function<void(const QByteArray& line)>& onLine);

// Reads the file's entries in file order, duplicates kept, lines that give an empty entry
// dropped (an empty entry would occur in every renderer string). Returns false when the file
// cannot be opened for reading, true otherwise, also when it is empty. The file stays open.
bool readDevicesList(QFile& file, QList<QString>& entries);

// The entries of the file; when it cannot be opened, the entries of the fallback file
// "DevicesList" in the current directory, to which the QFile then points.
QList<QString> FillDevicesList(QFile& file);

// Whether the entry blocks the renderer: it occurs in the renderer string, case-sensitively.
bool entryBlocks(const QString& entry, const QString& renderer);

// The index of the first entry that occurs in the renderer string (case-sensitive substring),
// -1 when none does.
int findBlockingEntry(const QList<QString>& entries, const QString& renderer);

} // namespace Norvane::App::detail

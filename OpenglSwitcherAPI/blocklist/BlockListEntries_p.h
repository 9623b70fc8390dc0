#pragma once

// The renderer block list: its file name, its line format, its size bound and the match against
// a renderer. One implementation, used by the start-up check and by opengl-check's reports and
// list tools.

#include <QByteArray>
#include <QList>
#include <QString>

class QFile;

#ifndef OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES
#define OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES 4194304
#endif

namespace Norvane::App::detail {

// The most bytes a block list may have, downloaded or read from a file. A known-bad list is a few
// kilobytes; the bound keeps a hostile server or file from costing a start-up seconds and
// gigabytes. Set at build time with the CMake cache variable of the same name.
constexpr qint64 devicesListMaxBytes = OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES;

// "DevicesList": the name of the cache file and of the fallback file in the current directory.
const QString& devicesListFileName();

// The entry one line of the file gives: the line simplified as bytes (leading and trailing
// space, tab, LF, VT, FF and CR removed, inner runs of them made one space), then decoded as
// UTF-8 up to the first NUL byte. Empty for a line that holds nothing else.
QString devicesListEntry(const QByteArray& line);

// Reads the entries of the block-list file at path in file order, duplicates kept, lines that give
// an empty entry dropped (an empty entry would occur in every renderer string). Returns false, and
// leaves entries alone, when the file cannot be read whole: it cannot be opened, is no regular
// file, is larger than maxBytes or fails part-way. An empty file reads as no entries. lines, when
// given, receives the line number (1-based) of each entry, for reports.
bool readDevicesList(const QString& path, QList<QString>& entries, qint64 maxBytes = devicesListMaxBytes,
                     QList<int>* lines = nullptr);

// The entries of the file; when it cannot be read, the entries of the fallback file "DevicesList"
// in the current directory, to which the QFile then points.
QList<QString> FillDevicesList(QFile& file);

// Whether the entry blocks the renderer: it occurs in the renderer string, case-sensitively.
bool entryBlocks(const QString& entry, const QString& renderer);

// The index of the first entry that occurs in the renderer string (case-sensitive substring),
// -1 when none does.
int findBlockingEntry(const QList<QString>& entries, const QString& renderer);

} // namespace Norvane::App::detail

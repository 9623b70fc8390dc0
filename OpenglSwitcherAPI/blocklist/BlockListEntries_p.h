// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

// The renderer block list: its file name, its line format, its size bound and the match against
// a renderer. One implementation, used by the start-up check and by opengl-check's reports and
// list tools.

#include "BlockList_p.h"

#include <QList>
#include <QString>

class QFile;

// Set by the build (the CMake cache variable of the same name), the one place the bound is chosen.
#ifndef OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES
#error "OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES comes from the build: link the block-list module's target"
#endif

namespace Norvane::BlockList {

// The most bytes a block list may have, downloaded or read from a file. A known-bad list is a few
// kilobytes; the bound keeps a hostile server or file from costing a start-up seconds and
// gigabytes.
constexpr qint64 devicesListMaxBytes = OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES;
// What the build accepts: every size below it fits the int of a QByteArray's size.
constexpr qint64 devicesListLargestBound = qint64(1) << 30;
static_assert(devicesListMaxBytes > 0 && devicesListMaxBytes <= devicesListLargestBound,
              "OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES must be from 1 byte to 1 GiB");

// "DevicesList": the name of the cache file and of the fallback file in the current directory.
const QString& devicesListFileName();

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

} // namespace Norvane::BlockList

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

#include "BlockList_p.h"

#include <QByteArray>
#include <QString>

namespace Norvane::BlockList {

// The reader's errors are those of the public face, which the list tools share.
using ListFileError = FileError;

// Reads the whole regular file at path into contents, refused as BlockList::forEachLine refuses
// it: anything but a regular file, more than maxBytes (and never 1 GiB or more), a failure
// part-way. For the check, which matches the bytes at once.
ListFileError readDevicesListFile(const QString& path, qint64 maxBytes, QByteArray& contents);

} // namespace Norvane::BlockList

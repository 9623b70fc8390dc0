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

#include <QByteArray>
#include <QString>

namespace Norvane::BlockList {

// The cache file: "DevicesList" in the application's writable data directory, which is created
// with its parents when missing. Empty when the platform names no such directory.
QString devicesListCachePath();

// The same path, named without creating anything (for reports and copies).
QString devicesListCacheFile();

// Replaces the cache with the payload, atomically (replaceFileAtomically): the bytes go to a new
// file beside it that is flushed to disk and renamed over the cache only when everything was
// written, so a crash, a full disk or a concurrent start leaves the previous list whole. Every
// write is checked: a short or failed write, flush or sync cancels the replacement. A link at the
// path is replaced, not followed. An empty payload, a directory, and a file its owner may not
// write are left alone. Failures are silent; returns whether the cache now holds the payload.
bool storeDevicesList(const QString& cachePath, const QByteArray& payload);

} // namespace Norvane::BlockList

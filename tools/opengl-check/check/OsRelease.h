// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace OpenglCheck {

// The system's identity from os-release(5): ID ("debian") and VERSION_ID ("12"), as a fleet of
// reports groups by. Empty where the file does not say, or says something that is no such value.
struct OsRelease
{
    QString id;
    QString versionId;
};

// Reads root/etc/os-release, or root/usr/lib/os-release where that is missing: only a regular file
// of at most 64 KiB, never one that could block. A value is taken only as os-release defines it:
// at most 64 of 0-9, a-z, '.', '_' and '-', quoted or not.
OsRelease readOsRelease(const QString& root = QStringLiteral("/"));

} // namespace OpenglCheck

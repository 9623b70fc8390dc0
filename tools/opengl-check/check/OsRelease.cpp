// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "OsRelease.h"

#include "SmallFiles.h"

#include <QDir>

#include <algorithm>

namespace OpenglCheck {

namespace {

constexpr int maxFileBytes = 64 * 1024;
constexpr int maxValueLength = 64;

QString valueOf(const QByteArray& file, const QByteArray& key)
{
    for (const QByteArray& rawLine : file.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(key + '='))
            continue;
        QByteArray value = line.mid(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        const bool plain =
            !value.isEmpty() && value.size() <= maxValueLength &&
            std::all_of(value.begin(), value.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '.' || c == '_' || c == '-';
            });
        return plain ? QString::fromLatin1(value) : QString();
    }
    return QString();
}

} // namespace

OsRelease readOsRelease(const QString& root)
{
    const QDir base(root);
    std::optional<QByteArray> file =
        readSmallFile(base.filePath(QStringLiteral("etc/os-release")), maxFileBytes);
    if (!file)
        file = readSmallFile(base.filePath(QStringLiteral("usr/lib/os-release")), maxFileBytes);
    if (!file)
        return {};
    return {valueOf(*file, "ID"), valueOf(*file, "VERSION_ID")};
}

} // namespace OpenglCheck

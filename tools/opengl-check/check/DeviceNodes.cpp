// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "DeviceNodes.h"

#include "SmallFiles.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace OpenglCheck {

namespace {

// stat() follows symbolic links, so a dangling link counts as absent, as does a path below a
// directory this user may not search.
bool exists(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

QString devRoot()
{
    // A variable that is set but empty counts as unset, here and in the test of
    // OPENGL_CHECK_SYSFS_ROOT below.
    const QString root = qEnvironmentVariable("OPENGL_CHECK_DEV_ROOT");
    if (!root.isEmpty())
        return root;
    // Another machine's GPUs do not stand behind this machine's /dev.
    return qEnvironmentVariableIsEmpty("OPENGL_CHECK_SYSFS_ROOT") ? QStringLiteral("/dev") : QString();
}

DeviceNodes readDeviceNodes(const QString& root)
{
    DeviceNodes nodes;
    nodes.root = root;
    // Without this return the paths below would become "/dri" and "/dxg". known stays false, which
    // makes renderNodeOpenable answer nothing instead of "no".
    if (root.isEmpty())
        return nodes;
    nodes.known = true;
    const QString dri = root + QLatin1String("/dri");
    nodes.driDirectory = exists(dri);
    // Anchored at both ends: renderD128 matches, card0 and renderD12345 do not.
    static const QRegularExpression renderNode(QStringLiteral("^renderD[0-9]{1,4}$"));
    for (const QString& name : directoryNames(dri, 64)) {
        if (!renderNode.match(name).hasMatch())
            continue;
        nodes.renderNodes.append(name);
        // access() answers for the real user and opens nothing, so a node never blocks the check.
        if (::access(QFile::encodeName(dri + QLatin1Char('/') + name).constData(), R_OK | W_OK) == 0)
            nodes.openableRenderNodes.append(name);
    }
    nodes.renderNodes.sort();
    nodes.openableRenderNodes.sort();
    nodes.dxg = exists(root + QLatin1String("/dxg"));
    return nodes;
}

std::optional<bool> renderNodeOpenable(const DeviceNodes& nodes, const QString& renderNode)
{
    if (!nodes.known || renderNode.isEmpty())
        return std::nullopt;
    // False covers both a node that is absent and one that exists but refuses this user;
    // renderNodes tells the two apart.
    return nodes.openableRenderNodes.contains(renderNode);
}

} // namespace OpenglCheck

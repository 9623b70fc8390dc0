// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace OpenglCheck {

// What of /dev the OpenGL drivers need: the DRM nodes of /dev/dri, which a sandbox or a container
// may lack, and WSL's /dev/dxg. Only names are looked at and access() asked; no node is opened.
struct DeviceNodes
{
    // Whether the nodes belong to the GPUs of the report: false when the GPUs come from another
    // machine's tree (OPENGL_CHECK_SYSFS_ROOT) and no OPENGL_CHECK_DEV_ROOT goes with it.
    bool known = false;
    QString root;                    // "/dev", or OPENGL_CHECK_DEV_ROOT
    bool driDirectory = false;       // root/dri exists
    QStringList renderNodes;         // renderD128, ... of root/dri
    QStringList openableRenderNodes; // those this user may read and write
    bool dxg = false;                // root/dxg: WSL's GPU, through the Windows driver
};

// The directory read as /dev: OPENGL_CHECK_DEV_ROOT, or /dev where the GPUs are this machine's;
// empty when neither (the nodes are then unknown).
QString devRoot();

DeviceNodes readDeviceNodes(const QString& root);

// Whether the user may open the render node of that name; empty when the nodes are unknown or the
// GPU names none.
std::optional<bool> renderNodeOpenable(const DeviceNodes& nodes, const QString& renderNode);

} // namespace OpenglCheck

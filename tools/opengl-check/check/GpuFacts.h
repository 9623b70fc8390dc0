// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace OpenglCheck {

// One GPU of the machine, as the kernel's DRM devices show it in sysfs.
struct GpuDevice
{
    QString card;                     // the DRM device: "card0"
    QString bus;                      // "pci", or the bus of another device ("platform", "virtio", ...)
    QString slot;                     // the PCI address "0000:01:00.0"; empty off PCI
    std::optional<unsigned> vendorId; // PCI ids
    std::optional<unsigned> deviceId;
    QString driver;        // the kernel driver bound to it; empty when none is
    QString driverVersion; // the version of its module, where the module has one (NVIDIA's does)
    bool bootGpu = false;  // the firmware's boot display device (boot_vga)
    QString renderNode;    // its DRM render node, "renderD128"; empty when sysfs names none

    // A kernel driver is bound, and it is one that can carry hardware OpenGL (not a plain
    // framebuffer such as simpledrm, or a server's management display).
    bool canAccelerate() const;

    friend bool operator==(const GpuDevice& a, const GpuDevice& b)
    {
        return a.card == b.card && a.bus == b.bus && a.slot == b.slot && a.vendorId == b.vendorId &&
               a.deviceId == b.deviceId && a.driver == b.driver && a.driverVersion == b.driverVersion &&
               a.bootGpu == b.bootGpu && a.renderNode == b.renderNode;
    }
};

// The directory whose class/drm is read: /sys, or OPENGL_CHECK_SYSFS_ROOT (a copy of a customer's
// tree, or a test's).
QString sysfsRoot();
// Whether that directory came from OPENGL_CHECK_SYSFS_ROOT: the GPUs are then another tree's, not
// necessarily this machine's.
bool sysfsRootFromEnvironment();

// Every GPU under root/class/drm (the cardN devices, in the order of their numbers; at most 64).
// Reads only small regular files and never blocks; a value that does not parse is left empty.
QList<GpuDevice> readGpus(const QString& root);

// The vendor of a PCI vendor id ("NVIDIA", "AMD", ...); empty for one the table does not hold.
QString pciVendorName(unsigned vendorId);

// "10de:1f99"; "unknown" without ids.
QString pciIdText(const std::optional<unsigned>& vendorId, const std::optional<unsigned>& deviceId);

// How a person names a GPU: "NVIDIA 10de:1f99 at 0000:01:00.0 (driver nvidia)".
QString gpuDescription(const GpuDevice& gpu);

} // namespace OpenglCheck

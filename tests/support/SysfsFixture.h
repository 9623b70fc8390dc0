// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

// Sysfs trees of machines the tests cannot be: the DRM devices of /sys/class/drm as the kernel
// lays them out (a cardN per GPU with its PCI device's uevent, vendor, device and boot_vga, beside
// connectors and render nodes that are no GPUs).

#include "support/Fixture.h"

#include <QDir>
#include <QList>
#include <QString>

struct FixtureGpu
{
    int card;
    const char* slot;  // "0000:00:02.0"
    unsigned vendorId; // PCI ids
    unsigned deviceId;
    const char* driver; // empty: no driver bound
    bool bootVga;
};

// A file of the tree, with the directories above it.
inline void writeSysfsFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    writeFixture(path, bytes);
}

inline QString hex4(unsigned id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

// Writes root/class/drm for these GPUs; no GPUs: no class/drm at all, as in a container.
inline void writeSysfsFixture(const QString& root, const QList<FixtureGpu>& gpus)
{
    const QString drm = root + QLatin1String("/class/drm/");
    for (const FixtureGpu& gpu : gpus) {
        const QString card = QStringLiteral("card%1").arg(gpu.card);
        const QString device = drm + card + QLatin1String("/device/");
        QByteArray uevent;
        if (*gpu.driver)
            uevent += QByteArray("DRIVER=") + gpu.driver + '\n';
        uevent += "PCI_CLASS=30000\n";
        uevent +=
            QStringLiteral("PCI_ID=%1:%2\n").arg(hex4(gpu.vendorId), hex4(gpu.deviceId)).toUpper().toLatin1();
        uevent += QByteArray("PCI_SLOT_NAME=") + gpu.slot + '\n';
        uevent += "MODALIAS=pci:v0000" + hex4(gpu.vendorId).toUpper().toLatin1() + "d0000" +
                  hex4(gpu.deviceId).toUpper().toLatin1() + "sv00001028sd0000097Dbc03sc00i00\n";
        writeSysfsFile(device + QLatin1String("uevent"), uevent);
        writeSysfsFile(device + QLatin1String("vendor"), "0x" + hex4(gpu.vendorId).toLatin1() + '\n');
        writeSysfsFile(device + QLatin1String("device"), "0x" + hex4(gpu.deviceId).toLatin1() + '\n');
        writeSysfsFile(device + QLatin1String("boot_vga"), gpu.bootVga ? "1\n" : "0\n");
        // NVIDIA's module, built outside the kernel, declares its version.
        if (QByteArray(gpu.driver) == "nvidia")
            writeSysfsFile(root + QLatin1String("/module/nvidia/version"), "535.104.05\n");
        // A connector and a render node: no GPUs of their own.
        writeSysfsFile(drm + card + QLatin1String("-eDP-1/status"), "connected\n");
        writeSysfsFile(drm + QStringLiteral("renderD%1/dev").arg(128 + gpu.card), "226:128\n");
    }
    if (!gpus.isEmpty())
        writeSysfsFile(drm + QLatin1String("version"), "drm 1.1.0 20060810\n");
}

// The machines of the tests.
inline QList<FixtureGpu> oneGpuMachine()
{
    return {{0, "0000:00:02.0", 0x8086, 0x9bc4, "i915", true}};
}

// A hybrid laptop: the Intel GPU drives the display, the NVIDIA one waits for offloaded work.
inline QList<FixtureGpu> intelNvidiaMachine()
{
    return {{0, "0000:00:02.0", 0x8086, 0x9bc4, "i915", true},
            {1, "0000:01:00.0", 0x10de, 0x1f99, "nvidia", false}};
}

// An AMD APU beside a discrete AMD GPU, both on amdgpu.
inline QList<FixtureGpu> amdAmdMachine()
{
    return {{0, "0000:06:00.0", 0x1002, 0x1638, "amdgpu", true},
            {1, "0000:03:00.0", 0x1002, 0x73df, "amdgpu", false}};
}

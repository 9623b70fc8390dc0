// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "GpuFacts.h"

#include <host/OglInfo.h>

#include <QList>
#include <QString>

#include <optional>

namespace OpenglCheck {

// The device behind the probe's context, as far as the driver says, matched to the machine's GPUs.
struct ContextDevice
{
    QString source; // "GLX_MESA_query_renderer" or "EGL_EXT_device_query"; empty when nothing said
    std::optional<unsigned> vendorId; // PCI ids
    std::optional<unsigned> deviceId;
    std::optional<int> gpu; // its index in the machine's GPUs, where one matches without doubt
    std::optional<unsigned> videoMemoryMiB;
    std::optional<bool> accelerated;
    QString driverVersion;      // the query's, else the one GL_VERSION names ("Mesa 22.3.6")
    QString coreProfileVersion; // the highest the driver offers, "4.5"; "0.0": none
    QString compatibilityProfileVersion;
    QString drmDeviceFile;
};

ContextDevice contextDevice(const Norvane::Ogl::OglInfo& info, const QList<GpuDevice>& gpus);

} // namespace OpenglCheck

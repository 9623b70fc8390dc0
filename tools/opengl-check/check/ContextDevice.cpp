// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ContextDevice.h"

#include <QRegularExpression>

#include <functional>

namespace OpenglCheck {

namespace {

// Turns what the OpenGL driver reports about a context into a ContextDevice and ties it to an
// entry in the list of GPUs. Driver strings become QString first, then the GPU is looked up by its
// DRM device file or, without one, by its PCI ids.
QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// "4.6.0 NVIDIA 535.104.05", "4.5 (Core Profile) Mesa 22.3.6": the driver's own version.
QString driverVersionOf(const QString& glVersion)
{
    static const QRegularExpression pattern(QStringLiteral("\\b(?:Mesa|NVIDIA) ([0-9][0-9A-Za-z.~+-]*)"));
    const QRegularExpressionMatch match = pattern.match(glVersion);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Gives the index of the one GPU that fits, empty for none or several: with fits at 0 and 2, found
// holds 0 until index 2 ends the search.
std::optional<int> onlyMatch(const QList<GpuDevice>& gpus, const std::function<bool(const GpuDevice&)>& fits)
{
    std::optional<int> found;
    for (int i = 0; i < gpus.size(); ++i) {
        if (!fits(gpus[i]))
            continue;
        if (found)
            return std::nullopt; // two of the same model: the ids cannot tell which
        found = i;
    }
    return found;
}

} // namespace

ContextDevice contextDevice(const Norvane::Ogl::OglInfo& info, const QList<GpuDevice>& gpus)
{
    const Norvane::Ogl::OglDeviceFacts facts = info.device();
    ContextDevice device;
    device.source = utf8(facts.query());
    device.vendorId = facts.pciVendorId();
    device.deviceId = facts.pciDeviceId();
    device.videoMemoryMiB = facts.videoMemoryMiB();
    // When the driver does not say, accelerated keeps its default.
    if (const std::optional<bool> software = facts.softwareByDriver())
        device.accelerated = !*software;
    device.driverVersion = facts.driverVersion().empty() ? driverVersionOf(utf8(info.versionString()))
                                                         : utf8(facts.driverVersion());
    device.coreProfileVersion = utf8(facts.coreProfileVersion());
    device.compatibilityProfileVersion = utf8(facts.compatibilityProfileVersion());
    device.drmDeviceFile = utf8(facts.drmDeviceFile());

    // A named device file decides alone: if its card matches no single GPU, the ids are not tried.
    if (!device.drmDeviceFile.isEmpty()) {
        // The last path section is the card name: "/dev/dri/card1" gives "card1".
        const QString card = device.drmDeviceFile.section(QLatin1Char('/'), -1);
        device.gpu = onlyMatch(gpus, [&card](const GpuDevice& gpu) { return gpu.card == card; });
        if (device.gpu) {
            // The matched GPU's ids replace those the driver gave, so the ids and the index agree.
            device.vendorId = gpus[*device.gpu].vendorId;
            device.deviceId = gpus[*device.gpu].deviceId;
        }
    } else if (device.vendorId && device.deviceId) {
        device.gpu = onlyMatch(gpus, [&device](const GpuDevice& gpu) {
            return gpu.vendorId == device.vendorId && gpu.deviceId == device.deviceId;
        });
    }
    return device;
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "GpuReport.h"

#include <QStringList>

namespace OpenglCheck {

namespace {

// Puts the facts on GPUs, the context's device, the session and the conclusion into words for the
// report's rows and into JSON. The text functions gather the parts that are known and join them,
// leaving out or naming what is unknown; the JSON functions keep the same keys throughout and
// write null for an unknown fact. Both contextDeviceText and contextDeviceJson use the device's
// gpu as an index into the list they are given, so it has to be the list that index was made for.
QJsonValue orNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Writes the id as four hex digits without "0x", the form pciIdText uses, so 0x2a becomes "002a"
// in both outputs.
QJsonValue idJson(const std::optional<unsigned>& id)
{
    return id ? QJsonValue(QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')))
              : QJsonValue(QJsonValue::Null);
}

// Null stands for a missing id and also for a vendor the table does not hold; the vendorId field
// beside it tells the two apart.
QJsonValue vendorJson(const std::optional<unsigned>& id)
{
    return id ? orNull(pciVendorName(*id)) : QJsonValue(QJsonValue::Null);
}

// Builds one line such as "card0 0000:01:00.0 NVIDIA 10de:1f99, driver nvidia, boot GPU". The
// identity is one part with spaces inside, and the remarks after it are separated by commas.
QString gpuLine(const GpuDevice& gpu)
{
    QStringList parts;
    QString name = gpu.card;
    // The bus is shown just where there is no slot, as in "card1 (platform)", because a slot
    // already means PCI.
    if (!gpu.slot.isEmpty())
        name += QLatin1Char(' ') + gpu.slot;
    else if (!gpu.bus.isEmpty())
        name += QStringLiteral(" (%1)").arg(gpu.bus);
    const QString vendor = gpu.vendorId ? pciVendorName(*gpu.vendorId) : QString();
    if (!vendor.isEmpty())
        name += QLatin1Char(' ') + vendor;
    // The test keeps pciIdText from adding its "unknown" to the line when both ids are missing.
    if (gpu.vendorId || gpu.deviceId)
        name += QLatin1Char(' ') + pciIdText(gpu.vendorId, gpu.deviceId);
    parts.append(name);
    parts.append(gpu.driver.isEmpty()
                     ? QStringLiteral("no driver")
                     : QStringLiteral("driver ") + gpu.driver +
                           (gpu.driverVersion.isEmpty() ? QString() : QLatin1Char(' ') + gpu.driverVersion));
    // canAccelerate is false without a driver too, so the driver test is what keeps "display only"
    // off a line that already says "no driver".
    if (!gpu.driver.isEmpty() && !gpu.canAccelerate())
        parts.append(QStringLiteral("display only"));
    if (gpu.bootGpu)
        parts.append(QStringLiteral("boot GPU"));
    return parts.join(QLatin1String(", "));
}

} // namespace

QString gpusText(const QList<GpuDevice>& gpus, const QString& sysfsRoot)
{
    if (gpus.isEmpty())
        return QStringLiteral("none found (no DRM device in %1/class/drm)").arg(sysfsRoot);
    QStringList lines;
    for (const GpuDevice& gpu : gpus)
        lines.append(gpuLine(gpu));
    return lines.join(QLatin1Char('\n'));
}

QString contextDeviceText(const ContextDevice& device, const QList<GpuDevice>& gpus)
{
    // With no source, no matched GPU and no driver version, the device counts as not described at
    // all, and the other fields are not looked at.
    if (device.source.isEmpty() && !device.gpu && device.driverVersion.isEmpty())
        return QStringLiteral("unknown (the driver does not describe it)");
    QStringList parts;
    if (device.gpu) {
        // The index has to lie within gpus; an empty list with an index set breaks that condition.
        const GpuDevice& gpu = gpus[*device.gpu];
        // Both values go into one arg call, which fills the places in a single pass, so a percent
        // sign in the description is not taken for a place. Two chained calls would lose that.
        parts.append(QStringLiteral("%1, %2").arg(gpuDescription(gpu), gpu.card));
    } else if (device.vendorId || device.deviceId) {
        // The driver gave an id but no listed GPU was matched, so the ids stand in for the
        // description, after the vendor's name if the table has it.
        const QString vendor = device.vendorId ? pciVendorName(*device.vendorId) : QString();
        parts.append((vendor.isEmpty() ? QString() : vendor + QLatin1Char(' ')) +
                     pciIdText(device.vendorId, device.deviceId) + QStringLiteral(" (not among the GPUs)"));
    } else {
        parts.append(QStringLiteral("vendor and device unknown"));
    }
    if (device.videoMemoryMiB)
        parts.append(QStringLiteral("%1 MiB video memory").arg(*device.videoMemoryMiB));
    // Three states: an empty optional adds nothing, so silence here means unknown rather than "not
    // accelerated".
    if (device.accelerated)
        parts.append(*device.accelerated ? QStringLiteral("accelerated") : QStringLiteral("not accelerated"));
    if (!device.driverVersion.isEmpty())
        parts.append(QStringLiteral("driver ") + device.driverVersion);
    // The query says "0.0" for a profile the driver does not offer at all.
    const auto profile = [&parts](const char* name, const QString& version) {
        // "4.6" for the core profile gives "core profile up to 4.6", and an empty version adds
        // nothing. The lambda appends to parts, so its calls have to come before the join.
        if (version == QLatin1String("0.0"))
            parts.append(QStringLiteral("no %1 profile").arg(QLatin1String(name)));
        else if (!version.isEmpty())
            parts.append(QStringLiteral("%1 profile up to %2").arg(QLatin1String(name), version));
    };
    profile("core", device.coreProfileVersion);
    profile("compatibility", device.compatibilityProfileVersion);
    QString text = parts.join(QLatin1String(", "));
    if (!device.source.isEmpty())
        text += QStringLiteral(" (%1)").arg(device.source);
    return text;
}

QString directRenderingText(const std::optional<bool>& direct)
{
    if (!direct)
        return QStringLiteral("unknown");
    return *direct ? QStringLiteral("yes") : QStringLiteral("no (indirect, through the X server)");
}

QString remoteSessionText(const SessionFacts& session)
{
    return session.remoteSession.isEmpty() ? QStringLiteral("no")
                                           : QStringLiteral("yes (%1)").arg(session.remoteSession);
}

QString sandboxText(const SessionFacts& session)
{
    // The app is named within a sandbox only; without one it is ignored, even if set.
    if (session.sandbox.isEmpty())
        return QStringLiteral("none");
    return session.sandboxApp.isEmpty() ? session.sandbox
                                        : QStringLiteral("%1 (%2)").arg(session.sandbox, session.sandboxApp);
}

QJsonArray gpusJson(const QList<GpuDevice>& gpus)
{
    QJsonArray array;
    for (const GpuDevice& gpu : gpus)
        array.append(QJsonObject{
            {QStringLiteral("card"), gpu.card},
            {QStringLiteral("bus"), orNull(gpu.bus)},
            {QStringLiteral("slot"), orNull(gpu.slot)},
            {QStringLiteral("vendorId"), idJson(gpu.vendorId)},
            {QStringLiteral("deviceId"), idJson(gpu.deviceId)},
            {QStringLiteral("vendor"), vendorJson(gpu.vendorId)},
            {QStringLiteral("driver"), orNull(gpu.driver)},
            {QStringLiteral("driverVersion"), orNull(gpu.driverVersion)},
            {QStringLiteral("bootGpu"), gpu.bootGpu},
            {QStringLiteral("canAccelerate"), gpu.canAccelerate()},
        });
    return array;
}

QJsonValue contextDeviceJson(const std::optional<ContextDevice>& device, const QList<GpuDevice>& gpus)
{
    // Null for the whole device means there is none to describe, while an object full of nulls
    // means one whose details are unknown. Its "gpu" is a card name, which matches "card" in
    // gpusJson.
    if (!device)
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{
        {QStringLiteral("source"), orNull(device->source)},
        {QStringLiteral("vendorId"), idJson(device->vendorId)},
        {QStringLiteral("deviceId"), idJson(device->deviceId)},
        {QStringLiteral("vendor"), vendorJson(device->vendorId)},
        {QStringLiteral("gpu"),
         device->gpu ? QJsonValue(gpus[*device->gpu].card) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("videoMemoryMiB"),
         device->videoMemoryMiB ? QJsonValue(double(*device->videoMemoryMiB)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("accelerated"),
         device->accelerated ? QJsonValue(*device->accelerated) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("driverVersion"), orNull(device->driverVersion)},
        {QStringLiteral("coreProfileVersion"), orNull(device->coreProfileVersion)},
        {QStringLiteral("compatibilityProfileVersion"), orNull(device->compatibilityProfileVersion)},
        {QStringLiteral("drmDeviceFile"), orNull(device->drmDeviceFile)},
    };
}

// The situation and the trial go out as keys, and the texts as they stand: an empty one stays an
// empty string rather than null, and an empty variable list becomes an empty array.
QJsonObject conclusionJson(const Conclusion& conclusion)
{
    return QJsonObject{
        {QStringLiteral("situation"), situationKey(conclusion.situation)},
        {QStringLiteral("sentence"), conclusion.sentence},
        {QStringLiteral("nextStep"), conclusion.nextStep},
        {QStringLiteral("tryVariables"), QJsonArray::fromStringList(conclusion.tryVariables)},
        {QStringLiteral("unsetVariables"), QJsonArray::fromStringList(conclusion.unsetVariables)},
        {QStringLiteral("nextStepTrial"), nextStepTrialKey(conclusion.trial)},
    };
}

} // namespace OpenglCheck

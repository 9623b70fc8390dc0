// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "GpuFacts.h"

#include "SmallFiles.h"

#include <QRegularExpression>

#include <algorithm>

namespace OpenglCheck {

namespace {

// Turns the DRM entries of a sysfs tree into GpuDevice values and words them for a person.
// readGpus picks the cardN names, sorts them by number and lets readGpu fill in a card's identity,
// then adds the module version and the render node. The version lookup needs the driver name that
// readGpu found, so it has to come after it. What is missing or does not parse stays empty, and
// canAccelerate, pciIdText and gpuDescription are written to cope with that.
constexpr int maxDrmEntries = 512; // cards, their connectors and render nodes
constexpr int maxGpus = 64;
constexpr int maxTextLength = 64; // a driver name or a PCI address is far shorter

struct VendorName
{
    unsigned id;
    const char* name;
};

// The vendors of GPUs a desktop meets, real and virtual; pci.ids has them all, but the report
// needs only these.
const VendorName vendorNames[] = {
    {0x1002, "AMD"},
    {0x1022, "AMD"},
    {0x10de, "NVIDIA"},
    {0x8086, "Intel"},
    {0x15ad, "VMware"},
    {0x1af4, "Red Hat (virtio)"},
    {0x1b36, "Red Hat (QEMU)"},
    {0x1234, "QEMU"},
    {0x80ee, "VirtualBox"},
    {0x1414, "Microsoft"},
    {0x106b, "Apple"},
    {0x5143, "Qualcomm"},
    {0x13b5, "ARM"},
    {0x14e4, "Broadcom"},
    {0x102b, "Matrox"},
    {0x1a03, "ASPEED"},
    {0x1013, "Cirrus Logic"},
    {0x1106, "VIA"},
    {0x5333, "S3"},
    {0x1010, "Imagination"},
};

// Kernel drivers that only show a framebuffer: no OpenGL driver renders on them.
const char* const displayOnlyDrivers[] = {"simple-framebuffer",
                                          "simpledrm",
                                          "efifb",
                                          "vesafb",
                                          "bochs-drm",
                                          "bochs",
                                          "cirrus",
                                          "cirrus-qemu",
                                          "ast",
                                          "mgag200",
                                          "udl",
                                          "hyperv_drm",
                                          "vkms",
                                          "evdi",
                                          "gud",
                                          "ofdrm"};

// "0x10de\n" or "10DE": a PCI id of at most four hex digits.
std::optional<unsigned> parsePciId(QString text)
{
    // The trim drops the newline at the end of a sysfs value, which the pattern below would not
    // expect.
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    // At most four digits keep the id within 0xffff, so toUInt cannot overflow and the four-digit
    // padding in pciIdText fits. "0x10DE\n" becomes "10DE" and then 0x10de; an empty text gives no
    // id.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{1,4}$"));
    if (!hex.match(text).hasMatch())
        return std::nullopt;
    return text.toUInt(nullptr, 16);
}

QString boundedText(const QString& text)
{
    return text.left(maxTextLength);
}

std::optional<int> cardNumber(const QString& name)
{
    // The anchors keep out connectors such as "card0-HDMI-A-1" and render nodes such as
    // "renderD128". Four digits also keep toInt in range.
    static const QRegularExpression card(QStringLiteral("^card([0-9]{1,4})$"));
    const QRegularExpressionMatch match = card.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// The version a kernel module declares (out-of-tree modules such as NVIDIA's do), read only for a
// driver whose name is a plain module name.
QString moduleVersion(const QString& root, const QString& driver)
{
    // The driver name becomes part of a path, so the pattern admits no slash or dot that could
    // lead out of /module/. An empty name fails it too, so a card without a driver reads nothing
    // here.
    static const QRegularExpression moduleName(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // A version of another shape, or longer than 32 characters, is dropped whole rather than cut.
    static const QRegularExpression version(QStringLiteral("^[0-9A-Za-z.~+-]{1,32}$"));
    if (!moduleName.match(driver).hasMatch())
        return QString();
    const auto text = readSmallFile(root + QLatin1String("/module/") + driver + QLatin1String("/version"));
    if (!text)
        return QString();
    const QString trimmed = QString::fromLatin1(text->trimmed());
    return version.match(trimmed).hasMatch() ? trimmed : QString();
}

// Reads uevent first and then uses the separate id files to fill the gaps, so an id that uevent
// gave is not replaced.
GpuDevice readGpu(const QString& card, const QString& deviceDir)
{
    GpuDevice gpu;
    gpu.card = card;
    // uevent names the driver, the PCI address and ids, and the bus (the MODALIAS prefix).
    if (const auto uevent = readSmallFile(deviceDir + QLatin1String("/uevent"))) {
        for (const QByteArray& line : uevent->split('\n')) {
            // Splits at the first '=', so a value may hold further ones. Lines without '=' (-1) or
            // with an empty key (0) are skipped, as is the empty piece after the last newline.
            const int equals = line.indexOf('=');
            if (equals <= 0)
                continue;
            const QByteArray key = line.left(equals);
            const QString value = boundedText(QString::fromUtf8(line.mid(equals + 1)));
            if (key == "DRIVER") {
                gpu.driver = value;
            } else if (key == "PCI_SLOT_NAME") {
                // A PCI address settles the bus as "pci" wherever its line stands: it overwrites
                // what MODALIAS gave, and MODALIAS fills an empty bus only.
                gpu.slot = value;
                gpu.bus = QStringLiteral("pci");
            } else if (key == "PCI_ID") {
                const QStringList ids = value.split(QLatin1Char(':'));
                // "10DE:1F99" gives 0x10de and 0x1f99. The halves parse separately, so a bad one
                // leaves the other in place.
                if (ids.size() == 2) {
                    gpu.vendorId = parsePciId(ids[0]);
                    gpu.deviceId = parsePciId(ids[1]);
                }
            } else if (key == "MODALIAS" && gpu.bus.isEmpty()) {
                // The text before the first colon is the bus: "virtio:d00000010v00001AF4" gives
                // "virtio".
                gpu.bus = value.section(QLatin1Char(':'), 0, 0);
            }
        }
    }
    if (!gpu.vendorId)
        if (const auto vendor = readSmallFile(deviceDir + QLatin1String("/vendor")))
            gpu.vendorId = parsePciId(QString::fromLatin1(*vendor));
    if (!gpu.deviceId)
        if (const auto device = readSmallFile(deviceDir + QLatin1String("/device")))
            gpu.deviceId = parsePciId(QString::fromLatin1(*device));
    if (const auto bootVga = readSmallFile(deviceDir + QLatin1String("/boot_vga")))
        gpu.bootGpu = bootVga->trimmed() == "1";
    return gpu;
}

// The render node beside the card, as the kernel lists both under the PCI device's drm/.
QString renderNodeOf(const QString& deviceDir)
{
    // The first matching name wins, in the order directoryNames gives them, among at most 16
    // entries.
    static const QRegularExpression renderNode(QStringLiteral("^renderD[0-9]{1,4}$"));
    for (const QString& name : directoryNames(deviceDir + QLatin1String("/drm"), 16))
        if (renderNode.match(name).hasMatch())
            return name;
    return QString();
}

} // namespace

// Compares the whole name, case included, with the table. A driver the table does not hold counts
// as able to accelerate, so a new display-only driver has to be added there.
bool GpuDevice::canAccelerate() const
{
    if (driver.isEmpty())
        return false;
    for (const char* displayOnly : displayOnlyDrivers)
        if (driver == QLatin1String(displayOnly))
            return false;
    return true;
}

QString sysfsRoot()
{
    // A variable set to nothing counts as unset, and sysfsRootFromEnvironment follows the same
    // rule, so the two agree.
    const QString root = qEnvironmentVariable("OPENGL_CHECK_SYSFS_ROOT");
    return root.isEmpty() ? QStringLiteral("/sys") : root;
}

bool sysfsRootFromEnvironment()
{
    return !qEnvironmentVariableIsEmpty("OPENGL_CHECK_SYSFS_ROOT");
}

QList<GpuDevice> readGpus(const QString& root)
{
    const QString drm = root + QLatin1String("/class/drm");
    // The number comes first in the pair so that the sort is numeric: card2 comes before card10,
    // which a sort by name would reverse.
    QList<QPair<int, QString>> cards;
    for (const QString& name : directoryNames(drm, maxDrmEntries))
        if (const std::optional<int> number = cardNumber(name))
            cards.append({*number, name});
    std::sort(cards.begin(), cards.end());
    // Cutting after the sort drops the cards with the highest numbers.
    if (cards.size() > maxGpus)
        cards.erase(cards.begin() + maxGpus, cards.end());
    QList<GpuDevice> gpus;
    for (const auto& card : cards) {
        GpuDevice gpu = readGpu(card.second, drm + QLatin1Char('/') + card.second + QLatin1String("/device"));
        gpu.driverVersion = moduleVersion(root, gpu.driver);
        gpu.renderNode = renderNodeOf(drm + QLatin1Char('/') + card.second + QLatin1String("/device"));
        gpus.append(gpu);
    }
    return gpus;
}

QString pciVendorName(unsigned vendorId)
{
    for (const VendorName& vendor : vendorNames)
        if (vendor.id == vendorId)
            return QString::fromLatin1(vendor.name);
    return QString();
}

QString pciIdText(const std::optional<unsigned>& vendorId, const std::optional<unsigned>& deviceId)
{
    const auto hex = [](const std::optional<unsigned>& id) {
        // Pads to four digits, so 0x2a reads "002a". With one id missing, its half is a question
        // mark: "10de:?".
        return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QStringLiteral("?");
    };
    if (!vendorId && !deviceId)
        return QStringLiteral("unknown");
    return hex(vendorId) + QLatin1Char(':') + hex(deviceId);
}

// Falls back step by step: "GPU" for an unnamed vendor, no ids when both are missing, the card
// name when there is no slot. A platform framebuffer may read "GPU at card0 (driver
// simple-framebuffer)".
QString gpuDescription(const GpuDevice& gpu)
{
    const QString vendor = gpu.vendorId ? pciVendorName(*gpu.vendorId) : QString();
    QString text = vendor.isEmpty() ? QStringLiteral("GPU") : vendor;
    if (gpu.vendorId || gpu.deviceId)
        text += QLatin1Char(' ') + pciIdText(gpu.vendorId, gpu.deviceId);
    text += QLatin1String(" at ") + (gpu.slot.isEmpty() ? gpu.card : gpu.slot);
    text += gpu.driver.isEmpty() ? QStringLiteral(" (no driver)")
                                 : QStringLiteral(" (driver %1)").arg(gpu.driver);
    return text;
}

} // namespace OpenglCheck

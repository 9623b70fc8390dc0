// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/OglInfo.h>

#include <QSharedData>

#include <utility>

namespace Norvane::Ogl {

// Stores a probe's answer, and the device facts inside it, in two value types that share their
// data between copies. A copy only raises a reference count; a setter reaches the data through the
// non-const d, which detaches first, so a write never shows in another copy. Getters are const and
// read without detaching. The answer's data holds the device facts as a member, so detaching an
// answer copies its strings but goes on sharing the device data. Equality compares the stored
// values, not the pointers.
class OglDeviceFactsData : public QSharedData
{
public:
    std::string query;
    // Unset until a setter stores a value, so a fact nobody could tell stays distinct from a
    // reported false or a reported 0.
    std::optional<bool> softwareByDriver;
    std::optional<bool> directRendering;
    std::optional<unsigned> pciVendorId;
    std::optional<unsigned> pciDeviceId;
    std::optional<unsigned> videoMemoryMiB;
    std::string driverVersion;
    std::string coreProfileVersion;
    std::string compatibilityProfileVersion;
    std::string drmDeviceFile;
};

class OglInfoData : public QSharedData
{
public:
    // Zero until set, so a default-constructed answer reports version 0.0 with empty texts.
    int majorVersion = 0;
    int minorVersion = 0;
    std::string versionString;
    std::string renderer;
    std::string vendor;
    std::string profile;
    std::string attempt;
    std::string glslVersion;
    int extensionCount = 0;
    OglDeviceFacts device;
};

// Allocates a data block at once: the getters and operator== dereference d without a null check
// and rely on this.
OglDeviceFacts::OglDeviceFacts() : d(new OglDeviceFactsData)
{}
OglDeviceFacts::OglDeviceFacts(const OglDeviceFacts& other) = default;
// A moved-from value still reads, compares and changes: QSharedDataPointer's own move would leave
// it without data, and every getter would dereference null. Sharing costs one reference count.
OglDeviceFacts::OglDeviceFacts(OglDeviceFacts&& other) noexcept : d(other.d)
{}
OglDeviceFacts& OglDeviceFacts::operator=(const OglDeviceFacts& other) = default;
OglDeviceFacts& OglDeviceFacts::operator=(OglDeviceFacts&& other) noexcept
{
    // The two objects exchange their data, so other keeps a valid block (the old value of this
    // one) and no reference count changes. Moving an object onto itself leaves it as it was.
    d.swap(other.d);
    return *this;
}
// Defaulted here and not inline, because releasing the last reference deletes the data and needs
// its complete type.
OglDeviceFacts::~OglDeviceFacts() = default;

std::string OglDeviceFacts::query() const
{
    return d->query;
}
void OglDeviceFacts::setQuery(const std::string& query)
{
    // The non-const arrow copies the data first if another object shares it.
    d->query = query;
}
std::optional<bool> OglDeviceFacts::softwareByDriver() const
{
    return d->softwareByDriver;
}
void OglDeviceFacts::setSoftwareByDriver(std::optional<bool> software)
{
    // Passing std::nullopt takes an earlier value back to unset.
    d->softwareByDriver = software;
}
std::optional<bool> OglDeviceFacts::directRendering() const
{
    return d->directRendering;
}
void OglDeviceFacts::setDirectRendering(std::optional<bool> direct)
{
    d->directRendering = direct;
}
std::optional<unsigned> OglDeviceFacts::pciVendorId() const
{
    return d->pciVendorId;
}
void OglDeviceFacts::setPciVendorId(std::optional<unsigned> id)
{
    d->pciVendorId = id;
}
std::optional<unsigned> OglDeviceFacts::pciDeviceId() const
{
    return d->pciDeviceId;
}
void OglDeviceFacts::setPciDeviceId(std::optional<unsigned> id)
{
    d->pciDeviceId = id;
}
std::optional<unsigned> OglDeviceFacts::videoMemoryMiB() const
{
    return d->videoMemoryMiB;
}
void OglDeviceFacts::setVideoMemoryMiB(std::optional<unsigned> mebibytes)
{
    d->videoMemoryMiB = mebibytes;
}
std::string OglDeviceFacts::driverVersion() const
{
    return d->driverVersion;
}
void OglDeviceFacts::setDriverVersion(const std::string& version)
{
    d->driverVersion = version;
}
std::string OglDeviceFacts::coreProfileVersion() const
{
    return d->coreProfileVersion;
}
void OglDeviceFacts::setCoreProfileVersion(const std::string& version)
{
    d->coreProfileVersion = version;
}
std::string OglDeviceFacts::compatibilityProfileVersion() const
{
    return d->compatibilityProfileVersion;
}
void OglDeviceFacts::setCompatibilityProfileVersion(const std::string& version)
{
    d->compatibilityProfileVersion = version;
}
std::string OglDeviceFacts::drmDeviceFile() const
{
    return d->drmDeviceFile;
}
void OglDeviceFacts::setDrmDeviceFile(const std::string& file)
{
    d->drmDeviceFile = file;
}

bool operator==(const OglDeviceFacts& a, const OglDeviceFacts& b)
{
    // Both arguments are const, so this picks the const dereference and comparing never detaches.
    const OglDeviceFactsData& x = *a.d;
    const OglDeviceFactsData& y = *b.d;
    // Two unset optionals are equal, while an unset one differs from one that holds 0 or false. A
    // field added to the data has to be added here too.
    return x.query == y.query && x.softwareByDriver == y.softwareByDriver &&
           x.directRendering == y.directRendering && x.pciVendorId == y.pciVendorId &&
           x.pciDeviceId == y.pciDeviceId && x.videoMemoryMiB == y.videoMemoryMiB &&
           x.driverVersion == y.driverVersion && x.coreProfileVersion == y.coreProfileVersion &&
           x.compatibilityProfileVersion == y.compatibilityProfileVersion &&
           x.drmDeviceFile == y.drmDeviceFile;
}

OglInfo::OglInfo() : d(new OglInfoData)
{}
OglInfo::OglInfo(const OglInfo& other) = default;
// As OglDeviceFacts: a moved-from answer keeps data of its own or shared.
OglInfo::OglInfo(OglInfo&& other) noexcept : d(other.d)
{}
OglInfo& OglInfo::operator=(const OglInfo& other) = default;
OglInfo& OglInfo::operator=(OglInfo&& other) noexcept
{
    // A swap for the same reason as in OglDeviceFacts: neither side is left without data.
    d.swap(other.d);
    return *this;
}
OglInfo::~OglInfo() = default;

int OglInfo::majorVersion() const
{
    return d->majorVersion;
}
void OglInfo::setMajorVersion(int major)
{
    d->majorVersion = major;
}
int OglInfo::minorVersion() const
{
    return d->minorVersion;
}
void OglInfo::setMinorVersion(int minor)
{
    d->minorVersion = minor;
}
std::string OglInfo::versionString() const
{
    return d->versionString;
}
void OglInfo::setVersionString(const std::string& version)
{
    d->versionString = version;
}
std::string OglInfo::renderer() const
{
    return d->renderer;
}
void OglInfo::setRenderer(const std::string& renderer)
{
    d->renderer = renderer;
}
std::string OglInfo::vendor() const
{
    return d->vendor;
}
void OglInfo::setVendor(const std::string& vendor)
{
    d->vendor = vendor;
}
std::string OglInfo::profile() const
{
    return d->profile;
}
void OglInfo::setProfile(const std::string& profile)
{
    d->profile = profile;
}
std::string OglInfo::attempt() const
{
    return d->attempt;
}
void OglInfo::setAttempt(const std::string& attempt)
{
    d->attempt = attempt;
}
std::string OglInfo::glslVersion() const
{
    return d->glslVersion;
}
void OglInfo::setGlslVersion(const std::string& version)
{
    d->glslVersion = version;
}
int OglInfo::extensionCount() const
{
    return d->extensionCount;
}
void OglInfo::setExtensionCount(int count)
{
    d->extensionCount = count;
}
OglDeviceFacts OglInfo::device() const
{
    // The copy shares its data with this answer until one of them is changed. Changing the
    // returned object does not reach the answer; it has to be handed back through setDevice().
    return d->device;
}
void OglInfo::setDevice(const OglDeviceFacts& device)
{
    d->device = device;
}

bool operator==(const OglInfo& a, const OglInfo& b)
{
    const OglInfoData& x = *a.d;
    const OglInfoData& y = *b.d;
    // The device part goes through the comparison of OglDeviceFacts above. The attempt text counts
    // as well, so two answers with the same versions and renderer still differ if their attempts
    // do.
    return x.majorVersion == y.majorVersion && x.minorVersion == y.minorVersion &&
           x.versionString == y.versionString && x.renderer == y.renderer && x.vendor == y.vendor &&
           x.profile == y.profile && x.attempt == y.attempt && x.glslVersion == y.glslVersion &&
           x.extensionCount == y.extensionCount && x.device == y.device;
}

} // namespace Norvane::Ogl

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>

#include <QSharedDataPointer>

#include <optional>
#include <string>

namespace Norvane::Ogl {

class OglDeviceFactsData;
class OglInfoData;

/// The device behind the probe's context as the driver describes it (GLX_MESA_query_renderer, or
/// EGL_EXT_device_query under EGL), asked of the probe's own context. Every fact is empty where the
/// driver does not say. An implicitly shared value: copies are cheap, and facts can be added
/// without changing its size.
/// @since 2.0
class NORVANEHOST_EXPORT OglDeviceFacts
{
public:
    OglDeviceFacts(); ///< No facts: the driver said nothing.
    ///@{
    OglDeviceFacts(const OglDeviceFacts& other); ///< Shares the other's facts until one of them changes.
    OglDeviceFacts(OglDeviceFacts&& other) noexcept;
    OglDeviceFacts& operator=(const OglDeviceFacts& other);
    OglDeviceFacts& operator=(OglDeviceFacts&& other) noexcept;
    ///@}
    ~OglDeviceFacts();

    /// How the driver was asked: "GLX_MESA_query_renderer", "EGL_EXT_device_query" or empty.
    std::string query() const;
    /// Whether the driver itself says that it renders without acceleration
    /// (GLX_RENDERER_ACCELERATED_MESA, or under EGL Mesa's software device).
    std::optional<bool> softwareByDriver() const;
    std::optional<bool> directRendering() const;    ///< glXIsDirect under GLX; EGL always renders directly
    std::optional<unsigned> pciVendorId() const;    ///< GLX_RENDERER_VENDOR_ID_MESA
    std::optional<unsigned> pciDeviceId() const;    ///< GLX_RENDERER_DEVICE_ID_MESA
    std::optional<unsigned> videoMemoryMiB() const; ///< GLX_RENDERER_VIDEO_MEMORY_MESA, in MiB
    std::string driverVersion() const;              ///< GLX_RENDERER_VERSION_MESA, "22.3.6"
    /// The highest core and compatibility profile versions the driver offers, "4.5"; "0.0" where
    /// it offers no such profile.
    ///@{
    std::string coreProfileVersion() const; ///< GLX_RENDERER_OPENGL_CORE_PROFILE_VERSION_MESA
    std::string
    compatibilityProfileVersion() const; ///< GLX_RENDERER_OPENGL_COMPATIBILITY_PROFILE_VERSION_MESA
    ///@}
    std::string drmDeviceFile() const; ///< EGL_EXT_device_drm: "/dev/dri/card1"

    ///@{
    void setQuery(const std::string& query); ///< For info sources: sets the fact of the same name.
    void setSoftwareByDriver(std::optional<bool> software);
    void setDirectRendering(std::optional<bool> direct);
    void setPciVendorId(std::optional<unsigned> id);
    void setPciDeviceId(std::optional<unsigned> id);
    void setVideoMemoryMiB(std::optional<unsigned> mebibytes);
    void setDriverVersion(const std::string& version);
    void setCoreProfileVersion(const std::string& version);
    void setCompatibilityProfileVersion(const std::string& version);
    void setDrmDeviceFile(const std::string& file);
    ///@}

    ///@{
    /// Two descriptions are equal when every fact is.
    friend NORVANEHOST_EXPORT bool operator==(const OglDeviceFacts& a, const OglDeviceFacts& b);
    friend bool operator!=(const OglDeviceFacts& a, const OglDeviceFacts& b) { return !(a == b); }
    ///@}

private:
    QSharedDataPointer<OglDeviceFactsData> d;
};

/// What the probe learned from the driver: the context's answer and the device behind it. An
/// implicitly shared value that an info source returns by value: copies are cheap, and facts can be
/// added without changing its size.
/// @since 1.0
class NORVANEHOST_EXPORT OglInfo
{
public:
    OglInfo(); ///< No answer yet: version 0, every text empty.
    ///@{
    OglInfo(const OglInfo& other); ///< Shares the other's facts until one of them changes.
    OglInfo(OglInfo&& other) noexcept;
    OglInfo& operator=(const OglInfo& other);
    OglInfo& operator=(OglInfo&& other) noexcept;
    ///@}
    ~OglInfo();

    int majorVersion() const;          ///< GL_MAJOR_VERSION
    int minorVersion() const;          ///< GL_MINOR_VERSION
    std::string versionString() const; ///< GL_VERSION as the driver reports it
    std::string renderer() const;      ///< GL_RENDERER, UTF-8
    std::string vendor() const;        ///< GL_VENDOR, UTF-8

    /// The context that answered, for diagnostics; empty or zero where a source cannot tell.
    ///@{
    std::string profile() const;     ///< "core", "compatibility" or "none"
    std::string attempt() const;     ///< "default" or "3.2 core retry"
    std::string glslVersion() const; ///< GL_SHADING_LANGUAGE_VERSION
    int extensionCount() const;      ///< the extensions the context offers
    ///@}

    /// The device behind the context, as the driver describes it.
    /// @since 2.0
    OglDeviceFacts device() const;

    ///@{
    void setMajorVersion(int major); ///< For info sources: sets the fact of the same name.
    void setMinorVersion(int minor);
    void setVersionString(const std::string& version);
    void setRenderer(const std::string& renderer);
    void setVendor(const std::string& vendor);
    void setProfile(const std::string& profile);
    void setAttempt(const std::string& attempt);
    void setGlslVersion(const std::string& version);
    void setExtensionCount(int count);
    void setDevice(const OglDeviceFacts& device);
    ///@}

    ///@{
    /// Two answers are equal when every fact is, the device's included.
    friend NORVANEHOST_EXPORT bool operator==(const OglInfo& a, const OglInfo& b);
    friend bool operator!=(const OglInfo& a, const OglInfo& b) { return !(a == b); }
    ///@}

private:
    QSharedDataPointer<OglInfoData> d;
};

} // namespace Norvane::Ogl

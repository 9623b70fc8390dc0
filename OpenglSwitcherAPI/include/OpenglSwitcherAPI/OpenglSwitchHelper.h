// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <OpenglSwitcherAPI/OpenglTypes.h>
#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

#include <host/IApplicationTracker.h>
#include <host/IRefCountable.h>

#include <boost/intrusive_ptr.hpp>

#include <functional>

class QWidget;

namespace Norvane::App {

/// An object that applies a switch between OpenGL implementations, held by boost::intrusive_ptr.
/// @since 1.0
class OPENGLSWITCHERAPI_EXPORT IOpenglSwitcher : public virtual Norvane::IRefCountable
{
public:
    /// Applies the switch that was requested; returns zero when nothing was applied.
    virtual int
    applyImplentationSwitch(const std::function<bool()>& confirm, OpenglImplSwitchDetailLevel detailLevel,
                            OpenglStatus status,
                            const boost::intrusive_ptr<Norvane::Tracking::IApplicationTracker>& tracker) = 0;
};

/// Which OpenGL implementation the application uses, and the switching between them. This build
/// always runs on the platform's own implementation: it reports Native, knows of no software
/// implementation, remembers no request and its switchers apply nothing.
/// @since 1.0
class OPENGLSWITCHERAPI_EXPORT OpenglSwitchHelper
{
public:
    OpenglSwitchHelper() = delete;

    /// A new switcher; the returned pointer holds its only reference. The parent is not used.
    static boost::intrusive_ptr<IOpenglSwitcher> createSwitcher(QWidget* parent);

    /// The implementation in use: Native.
    static OpenglImplementation currentImplementation();
    /// Whether a software implementation is installed: false.
    static bool softwareImplementationExist();
    /// Whether a downloaded software implementation is there: false.
    static bool downloadedSoftwareImplementationExist();
    /// Asks for a switch at the next start; this build remembers nothing.
    static void requestImplementationSwitch(OpenglImplementation implementation);
    /// The implementation asked for: Unspecified.
    static OpenglImplementation requestedImplementation();
};

} // namespace Norvane::App

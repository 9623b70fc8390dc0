// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the NorvaneHost API. It exists purely as an implementation detail. This
// header file may change from version to version without notice, or even be removed.
//
// We mean it.

#include <set>
#include <string>

namespace Norvane::Ogl::detail {

// Keeps loaded, for the life of the process, every shared object that was mapped between its
// construction and its destruction: the OpenGL driver that the early probe loads on its own
// connection. Closing that connection would otherwise unload the driver, and the application's
// first window or context would load it again on the GUI thread, the very cost the early probe
// takes off it (and Mesa's LLVM would leave behind what it keeps for the process at each load).
// Declare it before the connection, so that it pins the driver while the connection holds it.
class DriverResidence
{
public:
    DriverResidence();
    ~DriverResidence();
    DriverResidence(const DriverResidence&) = delete;
    DriverResidence& operator=(const DriverResidence&) = delete;

private:
    std::set<std::string> m_loadedBefore;
};

} // namespace Norvane::Ogl::detail

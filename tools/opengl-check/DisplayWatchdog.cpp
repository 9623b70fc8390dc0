// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "DisplayWatchdog.h"

#include "CommandLine.h"
#include "Printable.h"
#include "TestableBound_p.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace OpenglCheck {

DisplayWatchdog::DisplayWatchdog(std::function<void()> onSilence)
    : m_onSilence(std::move(onSilence)), m_thread(&DisplayWatchdog::watch, this)
{}

DisplayWatchdog::~DisplayWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answered = true;
    }
    m_disarmed.notify_one();
    m_thread.join();
}

std::chrono::milliseconds DisplayWatchdog::deadline()
{
    return Norvane::detail::testableBound("display", std::chrono::seconds(5));
}

void DisplayWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_disarmed.wait_for(lock, deadline(), [this] { return m_answered; }))
        return;
    // The main thread is stuck inside the platform plugin: nothing of it can be unwound, and
    // nothing has been written yet that would need it.
    std::fprintf(stderr,
                 "opengl-check: the display does not answer (DISPLAY='%s', WAYLAND_DISPLAY='%s', "
                 "QT_QPA_PLATFORM='%s'): no reply within %s\n",
                 qUtf8Printable(printable(qEnvironmentVariable("DISPLAY"))),
                 qUtf8Printable(printable(qEnvironmentVariable("WAYLAND_DISPLAY"))),
                 qUtf8Printable(printable(qEnvironmentVariable("QT_QPA_PLATFORM"))),
                 Norvane::detail::boundText(deadline()).c_str());
    std::fflush(stderr);
    if (m_onSilence)
        m_onSilence();
    ::_exit(ExitError);
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace OpenglCheck {

// A display that accepts the connection and never answers (a hung X server, a dead SSH
// forwarding, a stuck compositor) would hold the QApplication's construction, and so the tool,
// until someone kills it: the platform plugin waits for the server's first replies without a
// deadline. While a watchdog lives, a thread waits for it to be disarmed; if that does not happen
// within the deadline, it prints one line naming the display and ends the process with exit
// status 3. It covers X11 and Wayland alike, since it does not ask how the plugin talks.
class DisplayWatchdog
{
public:
    // 5 s; the suite's builds may shorten it (host/shared/TestableBound_p.h).
    static std::chrono::milliseconds deadline();

    // onSilence, when given, runs on the watchdog's thread after the line, before the end: it may
    // write what the tool owes its reader (the --json report) and nothing that needs the main
    // thread.
    explicit DisplayWatchdog(std::function<void()> onSilence = {});
    // Disarms it: the display answered.
    ~DisplayWatchdog();
    DisplayWatchdog(const DisplayWatchdog&) = delete;
    DisplayWatchdog& operator=(const DisplayWatchdog&) = delete;

private:
    void watch();

    std::function<void()> m_onSilence;
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_answered = false;
    std::thread m_thread;
};

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

namespace OpenglCheck {

// The OpenGL driver's loaders (Mesa's, libglvnd's) write why they could not load a driver
// straight to file descriptor 2 ("MESA-LOADER: failed to open iris: ..."), past Qt and past the
// tool. While a capture lives, descriptor 2 is a pipe that a thread of its own empties into a
// buffer of a fixed size; finish() puts descriptor 2 back, takes the loaders' lines out for the
// report and passes every other byte on to the real standard error, in its order. Past the buffer,
// its whole lines are judged so and everything after them goes on as it arrives. A fatal signal
// (a driver that aborts or crashes) writes all that is held out, byte for byte, before the signal
// ends the process as it would have. Without a pipe it captures nothing and changes nothing.
class StderrCapture
{
public:
    // Echo passes every byte on as it arrives and keeps a copy of the first ones for
    // heldLineWith(): for the opening of the display, whose messages stay where they were.
    enum class Mode { TakeLoaderLines, Echo };
    explicit StderrCapture(Mode mode = Mode::TakeLoaderLines);
    ~StderrCapture(); // finishes, if finish() was not called
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // The loaders' lines, at most a few of them, each bounded (the ones past the few go on with the
    // others); the second call gives none.
    QStringList finish();

    // For a signal that ends the process while a capture lives (SignalCleanup's watcher): puts
    // descriptor 2 back and passes on all that was captured, as it was.
    static void passOnAtSignal();

    // The first whole line held that contains text (Xlib's "Authorization required"), empty when
    // none does or no capture lives.
    static QString heldLineWith(const char* text);

    // The most a capture holds in memory.
    static constexpr int heldBytes = 64 * 1024;

private:
    bool m_live = false;
};

// Whether a line of standard error is a driver loader's: Mesa's, libGL's or libEGL's.
bool isDriverLoaderLine(const QString& line);

// Whether a loader's line says that a driver did not load ("MESA-LOADER: failed to open iris: ...",
// "libGL error: failed to load driver: iris", also behind "libEGL warning:"), rather than only
// warning: Mesa 26's libEGL writes "DRI3 error: Could not get DRI3 device" on an X server without
// DRI3 (Xvfb), and "failed to get driver name for fd -1", the loader's "failed to retrieve device
// information" and "egl: failed to create dri2 screen" where it has no DRM device (Weston), then
// loads its software driver all the same.
bool isDriverLoadFailure(const QString& line);

} // namespace OpenglCheck

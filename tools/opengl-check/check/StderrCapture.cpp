// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "StderrCapture.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace OpenglCheck {

namespace {

constexpr qint64 maxCaptured = 64 * 1024; // what is kept of it; the rest is passed on unread
constexpr int maxLoaderLines = 8;
constexpr int maxLineLength = 512;

void writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written <= 0)
            return;
        data += written;
        size -= written;
    }
}

void passOnFrom(int file, qint64 offset, qint64 size)
{
    while (offset < size) {
        char buffer[8192];
        const ssize_t got = ::pread(file, buffer, sizeof buffer, offset);
        if (got <= 0)
            return;
        writeAll(2, buffer, got);
        offset += got;
    }
}

// The capture that lives, for a signal that ends the process before it finishes: what the driver
// said until then would go with the unnamed file, and a hung driver is what a user interrupts.
std::mutex liveMutex;
int liveSaved = -1;
int liveFile = -1;

} // namespace

void StderrCapture::passOnAtSignal()
{
    const std::lock_guard<std::mutex> lock(liveMutex);
    if (liveFile < 0)
        return;
    ::dup2(liveSaved, 2);
    passOnFrom(liveFile, 0, ::lseek(liveFile, 0, SEEK_END));
    liveFile = -1;
}

bool isDriverLoaderLine(const QString& line)
{
    return line.startsWith(QLatin1String("MESA-LOADER:")) || line.startsWith(QLatin1String("libGL error:")) ||
           line.startsWith(QLatin1String("libEGL warning:")) ||
           line.startsWith(QLatin1String("libEGL error:")) ||
           line.startsWith(QLatin1String("glx: failed to"));
}

bool isDriverLoadFailure(const QString& line)
{
    if (line.contains(QLatin1String("MESA-LOADER: failed to open")) ||
        line.contains(QLatin1String("failed to load driver")))
        return true;
    if (line.startsWith(QLatin1String("libEGL warning:")) ||
        line.startsWith(QLatin1String("libEGL error:")) ||
        line.contains(QLatin1String("MESA-LOADER: failed to retrieve device information")))
        return false;
    return isDriverLoaderLine(line);
}

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    const int file = ::memfd_create("opengl-check-stderr", MFD_CLOEXEC);
    if (file < 0)
        return;
    const int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved < 0 || ::dup2(file, 2) < 0) {
        if (saved >= 0)
            ::close(saved);
        ::close(file);
        return;
    }
    m_saved = saved;
    m_file = file;
    const std::lock_guard<std::mutex> lock(liveMutex);
    liveSaved = saved;
    liveFile = file;
}

StderrCapture::~StderrCapture()
{
    finish();
}

QStringList StderrCapture::finish()
{
    if (m_file < 0)
        return {};
    // Held to the end: a signal meanwhile passes nothing on twice and waits for the rest.
    const std::lock_guard<std::mutex> lock(liveMutex);
    liveFile = -1;
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    m_saved = -1;
    const qint64 size = ::lseek(m_file, 0, SEEK_END);
    QByteArray captured;
    if (size > 0) {
        captured.resize(int(std::min(size, maxCaptured)));
        const ssize_t got = ::pread(m_file, captured.data(), size_t(captured.size()), 0);
        captured.resize(got > 0 ? int(got) : 0);
    }
    // Only whole lines are read: past the bound, the line it cuts goes on as it was, from its start.
    const qsizetype scanned = size > captured.size() ? captured.lastIndexOf('\n') + 1 : captured.size();
    QStringList loaderLines;
    QByteArray passedOn;
    for (qsizetype start = 0; start < scanned;) {
        qsizetype end = captured.indexOf('\n', start);
        const qsizetype next = end < 0 ? scanned : end + 1;
        if (end < 0)
            end = scanned;
        // With its length: Qt 5 would end the text at a NUL byte.
        const QString text = QString::fromUtf8(captured.constData() + start, static_cast<int>(end - start));
        const QString kept = text.left(maxLineLength);
        // A loader's line the report has no room for goes on, rather than nowhere.
        const bool reported =
            isDriverLoaderLine(text) && (loaderLines.contains(kept) || loaderLines.size() < maxLoaderLines);
        if (!reported)
            passedOn.append(captured.constData() + start, static_cast<int>(next - start));
        else if (!loaderLines.contains(kept))
            loaderLines << kept;
        start = next;
    }
    writeAll(2, passedOn.constData(), passedOn.size());
    // What lay beyond goes on as it was.
    passOnFrom(m_file, scanned, size);
    ::close(m_file);
    m_file = -1;
    return loaderLines;
}

} // namespace OpenglCheck

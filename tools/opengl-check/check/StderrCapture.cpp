// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "StderrCapture.h"

#include "RegularFile_p.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace OpenglCheck {

namespace {

using Norvane::detail::writeAll;

constexpr int maxLoaderLines = 8;
constexpr int maxLineLength = 512;

// The signals with which a driver ends the process by itself: an assertion's abort() and faults.
constexpr int fatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
constexpr int fatalSignalCount = int(sizeof fatalSignals / sizeof fatalSignals[0]);

// The one live capture, in static storage: a signal handler reaches it without allocating, and its
// memory is bounded whatever the driver writes.
struct LiveCapture
{
    std::atomic_flag busy = ATOMIC_FLAG_INIT; // taken while the buffer or the descriptors change
    bool active = false;
    int saved = -1;           // the real standard error
    int readEnd = -1;         // the pipe's end that the thread empties
    int wake = -1;            // an eventfd: finish() asks the thread to stop
    bool ended = false;       // the capture was written out and descriptor 2 put back
    bool passThrough = false; // past the buffer: bytes go on as they arrive
    bool echo = false;        // every byte goes on as it arrives; held is a copy
    char held[StderrCapture::heldBytes];
    int heldSize = 0;
    // The loaders' lines kept for the report once the buffer ran over, and their bytes as they were,
    // for a crash that follows.
    QStringList loaderLines;
    char withheld[StderrCapture::heldBytes];
    int withheldSize = 0;
    struct sigaction previous[fatalSignalCount];
    std::thread forwarder;
};
LiveCapture live;

void lock(int attempts)
{
    // A signal handler cannot wait for ever: the thread that holds it may be the one that crashed.
    for (int i = 0; live.busy.test_and_set(std::memory_order_acquire); ++i) {
        if (attempts > 0 && i >= attempts)
            return;
        const timespec pause{0, 100000};
        ::nanosleep(&pause, nullptr);
    }
}

void unlock()
{
    live.busy.clear(std::memory_order_release);
}

// Judges the whole lines of the buffer: the loaders' lines go to the report (raw, in withheld),
// every other byte to the real standard error. With partial, a last line without its line feed
// goes on as it is, from its start; otherwise too.
void judgeHeld()
{
    const QByteArray captured = QByteArray::fromRawData(live.held, live.heldSize);
    QByteArray passedOn;
    for (int start = 0; start < captured.size();) {
        int end = captured.indexOf('\n', start);
        const int next = end < 0 ? captured.size() : end + 1;
        if (end < 0)
            end = captured.size();
        // With its length: Qt 5 would end the text at a NUL byte.
        const QString text = QString::fromUtf8(captured.constData() + start, end - start);
        const QString kept = text.left(maxLineLength);
        // A loader's line the report has no room for goes on, rather than nowhere.
        const bool reported = end < captured.size() && isDriverLoaderLine(text) &&
                              (live.loaderLines.contains(kept) || live.loaderLines.size() < maxLoaderLines);
        if (!reported) {
            passedOn.append(captured.constData() + start, next - start);
        } else {
            if (!live.loaderLines.contains(kept))
                live.loaderLines << kept;
            if (live.withheldSize + (next - start) <= int(sizeof live.withheld)) {
                std::memcpy(live.withheld + live.withheldSize, captured.constData() + start,
                            size_t(next - start));
                live.withheldSize += next - start;
            }
        }
        start = next;
    }
    writeAll(live.saved, passedOn.constData(), passedOn.size());
    live.heldSize = 0;
}

// Takes bytes the pipe gave; under the lock.
void take(const char* data, int size)
{
    if (live.echo) {
        writeAll(live.saved, data, size);
        const int room = std::min(size, int(sizeof live.held) - live.heldSize);
        std::memcpy(live.held + live.heldSize, data, size_t(room));
        live.heldSize += room;
        return;
    }
    if (!live.passThrough && live.heldSize + size <= int(sizeof live.held)) {
        std::memcpy(live.held + live.heldSize, data, size_t(size));
        live.heldSize += size;
        return;
    }
    if (!live.passThrough) {
        // The buffer's whole lines are judged; the line it cuts goes on from its start.
        const int room = int(sizeof live.held) - live.heldSize;
        std::memcpy(live.held + live.heldSize, data, size_t(room));
        live.heldSize += room;
        data += room;
        size -= room;
        const int lastLineFeed = int(QByteArray::fromRawData(live.held, live.heldSize).lastIndexOf('\n'));
        const int whole = lastLineFeed + 1;
        const QByteArray cut(live.held + whole, live.heldSize - whole);
        live.heldSize = whole;
        judgeHeld();
        writeAll(live.saved, cut.constData(), cut.size());
        live.passThrough = true;
    }
    writeAll(live.saved, data, size);
}

// Empties what the pipe holds now; false at its end.
bool drain()
{
    for (;;) {
        char buffer[8192];
        lock(0);
        const ssize_t got = ::read(live.readEnd, buffer, sizeof buffer);
        if (got > 0)
            take(buffer, int(got));
        unlock();
        if (got > 0)
            continue;
        if (got < 0 && errno == EINTR)
            continue;
        return got != 0;
    }
}

void forward()
{
    for (;;) {
        pollfd ready[2] = {{live.readEnd, POLLIN, 0}, {live.wake, POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0 && errno != EINTR)
            return;
        const bool open = drain();
        if (!open || (ready[1].revents & POLLIN) != 0)
            return;
    }
}

// Writes all that is held out, as it was, and puts descriptor 2 back: for a signal that ends the
// process, so only what a signal handler may call.
void writeOutAtEnd()
{
    lock(20000); // 2 s at most
    if (live.active && !live.ended) {
        live.ended = true;
        ::dup2(live.saved, 2);
        writeAll(2, live.withheld, live.withheldSize);
        if (!live.echo)
            writeAll(2, live.held, live.heldSize);
        live.heldSize = 0;
        live.passThrough = true;
        for (;;) {
            char buffer[4096];
            const ssize_t got = ::read(live.readEnd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            writeAll(2, buffer, got);
        }
    }
    unlock();
}

void onFatalSignal(int signal)
{
    const int saved = errno;
    writeOutAtEnd();
    // The signal then does what it would have done: the default action, or the handler before ours.
    for (int i = 0; i < fatalSignalCount; ++i)
        if (fatalSignals[i] == signal)
            ::sigaction(signal, &live.previous[i], nullptr);
    errno = saved;
    ::raise(signal); // delivered once this handler returns, where a fault recurs at once too
}

} // namespace

void StderrCapture::passOnAtSignal()
{
    writeOutAtEnd();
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

QString StderrCapture::heldLineWith(const char* text)
{
    // What was written and not yet taken by the thread is taken now, so the search sees it.
    if (live.active && !live.ended)
        drain();
    lock(0);
    QString line;
    if (live.active) {
        const QByteArray held = QByteArray::fromRawData(live.held, live.heldSize);
        const int at = int(held.indexOf(text));
        if (at >= 0) {
            const int start = int(held.lastIndexOf('\n', at)) + 1;
            const int end = int(held.indexOf('\n', at));
            line =
                QString::fromUtf8(held.mid(start, (end < 0 ? held.size() : end) - start)).left(maxLineLength);
        }
    }
    unlock();
    return line;
}

StderrCapture::StderrCapture(Mode mode)
{
    if (live.active)
        return;
    std::fflush(stderr);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (wake < 0 || saved < 0 || ::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0 || ::dup2(ends[1], 2) < 0) {
        for (int fd : {wake, saved, ends[0], ends[1]})
            if (fd >= 0)
                ::close(fd);
        return;
    }
    ::close(ends[1]); // descriptor 2 is its only writer now
    live.saved = saved;
    live.readEnd = ends[0];
    live.wake = wake;
    live.ended = false;
    live.passThrough = false;
    live.echo = mode == Mode::Echo;
    live.heldSize = 0;
    live.withheldSize = 0;
    live.loaderLines.clear();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (int i = 0; i < fatalSignalCount; ++i)
        ::sigaction(fatalSignals[i], &action, &live.previous[i]);
    live.active = true;
    m_live = true;
    live.forwarder = std::thread(forward);
}

StderrCapture::~StderrCapture()
{
    finish();
}

QStringList StderrCapture::finish()
{
    if (!m_live)
        return {};
    m_live = false;
    std::fflush(stderr);
    for (int i = 0; i < fatalSignalCount; ++i)
        ::sigaction(fatalSignals[i], &live.previous[i], nullptr);
    lock(0);
    const bool ended = live.ended;
    if (!ended)
        ::dup2(live.saved, 2); // the pipe's last writer goes, unless a driver kept a copy
    unlock();
    const quint64 stop = 1;
    [[maybe_unused]] const ssize_t woken = ::write(live.wake, &stop, sizeof stop);
    live.forwarder.join();
    // A driver that kept a copy of descriptor 2 may have written after the thread's last read.
    if (!live.ended)
        drain();
    lock(0);
    if (!live.ended) {
        live.ended = true;
        if (!live.passThrough && !live.echo) {
            // The last line, with or without its line feed, is judged as a whole one.
            if (live.heldSize > 0 && live.held[live.heldSize - 1] != '\n' &&
                live.heldSize < int(sizeof live.held)) {
                const QByteArray last = QByteArray::fromRawData(live.held, live.heldSize);
                const int whole = int(last.lastIndexOf('\n')) + 1;
                const QByteArray tail(live.held + whole, live.heldSize - whole);
                live.heldSize = whole;
                judgeHeld();
                writeAll(live.saved, tail.constData(), tail.size());
            } else {
                judgeHeld();
            }
        }
    }
    QStringList lines = live.loaderLines;
    live.loaderLines.clear();
    ::close(live.saved);
    ::close(live.readEnd);
    ::close(live.wake);
    live.saved = live.readEnd = live.wake = -1;
    live.active = false;
    unlock();
    return lines;
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SignalCleanup.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace OpenglCheck {

namespace {

std::mutex& directoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& directoryToRemove()
{
    static std::string directory;
    return directory;
}

std::string& childDirectoryToRemove()
{
    static std::string directory;
    return directory;
}

pid_t childGroup = 0; // guarded by directoryMutex()

std::atomic<void (*)()> extraAction{nullptr};

// Kills the child's group and waits a little for its leader (the tool's own child, reaped only
// by the thread that registered it after it unregistered it, so still ours to wait for): the
// directory is removed after the child stopped writing into it, or at the latest after half a
// second, since a driver stuck in the kernel must not keep the signal from ending the process.
void endChildGroup()
{
    if (childGroup <= 0)
        return;
    ::kill(-childGroup, SIGKILL);
    for (int waited = 0; waited < 250; ++waited) {
        const pid_t ended = ::waitpid(childGroup, nullptr, WNOHANG);
        if (ended == childGroup || (ended < 0 && errno != EINTR))
            break;
        ::usleep(2000);
    }
}

sigset_t cleanupSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

[[noreturn]] void watch(sigset_t signals)
{
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            continue;
        {
            // Held to the end: a directory named meanwhile is not created in a process that ends.
            std::lock_guard<std::mutex> lock(directoryMutex());
            // On a thread of its own and for a second at most: it may wait for a full pipe, and
            // the signal must end the process all the same.
            if (void (*action)() = extraAction.load()) {
                auto done = std::make_shared<std::promise<void>>();
                std::future<void> finished = done->get_future();
                try {
                    std::thread([action, done] {
                        action();
                        done->set_value();
                    }).detach();
                    finished.wait_for(std::chrono::seconds(1));
                } catch (const std::system_error&) {
                }
            }
            endChildGroup();
            if (!childDirectoryToRemove().empty())
                QDir(QFile::decodeName(QByteArray::fromStdString(childDirectoryToRemove())))
                    .removeRecursively();
            if (!directoryToRemove().empty())
                QDir(QFile::decodeName(QByteArray::fromStdString(directoryToRemove()))).removeRecursively();
            // The signal's own ending, so that the parent sees what it sent.
            struct sigaction defaultAction = {};
            defaultAction.sa_handler = SIG_DFL;
            sigaction(signal, &defaultAction, nullptr);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, signal);
            pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
            raise(signal);
        }
        ::_exit(128 + signal);
    }
}

} // namespace

namespace SignalCleanup {

void install()
{
    const sigset_t signals = cleanupSignals();
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return;
    std::thread(watch, signals).detach();
}

void removeOnSignal(const QString& directory)
{
    std::lock_guard<std::mutex> lock(directoryMutex());
    directoryToRemove() = QFile::encodeName(directory).toStdString();
}

void childOnSignal(pid_t group, const QString& directory)
{
    std::lock_guard<std::mutex> lock(directoryMutex());
    childGroup = group;
    childDirectoryToRemove() = QFile::encodeName(directory).toStdString();
}

void alsoOnSignal(void (*action)())
{
    extraAction.store(action);
}

} // namespace SignalCleanup

} // namespace OpenglCheck

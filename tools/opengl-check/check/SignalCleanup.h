// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <sys/types.h>

namespace OpenglCheck {

// Removes a temporary directory when SIGTERM, SIGINT or SIGHUP ends the process, wherever the
// main thread is then (a nested event loop, a blocking call): the signals are blocked in every
// thread and taken by a watcher thread with sigwait(), which is no signal handler and so may
// remove files; it then ends the process with the same signal, as if nothing had caught it.
//
// install() must run before any other thread exists (before the QApplication), so that every
// thread inherits the blocked signals and none of them is left to take one with the default
// action. Without a directory to remove, a signal ends the process as before.
namespace SignalCleanup {

void install();

// The directory to remove on such a signal; an empty path removes none.
void removeOnSignal(const QString& directory);

// Besides that directory, a child process group of the tool and the child's own temporary
// directory: on such a signal the group is killed (SIGKILL), its leader waited for briefly, and the
// directory removed. Group 0 kills none; an empty path removes none.
void childOnSignal(pid_t group, const QString& directory);

// What else the watcher does before the signal ends the process, on its own thread; null for
// nothing.
void alsoOnSignal(void (*action)());

} // namespace SignalCleanup

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

namespace OpenglCheck {

// The commands of opengl-check; each takes its arguments (the program name first, without the
// command word) and returns the exit status (see CommandLine.h).
// topLevel: no command word was given, so --help describes every command.
int runCheckCommand(const QStringList& arguments, bool topLevel);
int runDialogCommand(const QStringList& arguments);
int runListCommand(const QStringList& arguments);
int runFleetCommand(const QStringList& arguments);

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace OpenglCheck {

// Exit status of every opengl-check command.
enum ExitStatus {
    ExitSuccess = 0, // check passed; list clean; renderer not blocked; dialog closed
    ExitFound = 1,   // check failed; lint found problems; renderer blocked
    ExitUsage = 2,   // bad arguments
    ExitError = 3,   // anything else: unreadable file, unwritable settings, an exception that escaped
};

// Bad arguments: main() prints the message with the command's usage and exits with ExitUsage.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An argument that parses but names what the tool must not use (a --settings file that is no
// settings file): main() prints the one-line message, without the usage, and exits with
// ExitUsage.
class ArgumentRefusal : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An error that is not the user's typing: main() prints the message and exits with ExitError.
class CommandError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Throws a UsageError whose text is the message followed by the command's usage.
[[noreturn]] void failUsage(const QCommandLineParser& parser, const QString& message);

// Parses the arguments of one command (the program name first, the command word removed). A bad
// argument is a UsageError; --help, --help-all and --version are handled as Qt does, printing and
// exiting, so they never run the command.
void parseCommand(QCommandLineParser& parser, const QStringList& arguments);

// The commands, for the top-level --help and for an unknown command.
QString topLevelUsage();

// The text after "Exit status:" in every --help.
QString exitStatusHelp(const QString& found);

} // namespace OpenglCheck

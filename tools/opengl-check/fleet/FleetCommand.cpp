// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check fleet: the block list's maintainers' tools for many machines' reports.

#include "Commands.h"
#include "FleetCommands.h"

#include "CommandLine.h"

#include <QCommandLineParser>

namespace OpenglCheck {

namespace {

// The action: the first argument after the command that is no option.
QString fleetActionOf(const QStringList& arguments)
{
    // Index 0 is the program, so the search starts at 1. The program, --help and summary in that
    // order give summary, since anything that begins with a dash is passed over, a lone - too.
    for (int i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).startsWith(QLatin1Char('-')))
            return arguments.at(i);
    return QString();
}

} // namespace

// Compares the action with the two known names and passes the whole argument list on, the action
// still in it, so a runner has to drop it from its own positional arguments.
int runFleetCommand(const QStringList& arguments)
{
    const QString action = fleetActionOf(arguments);
    if (action == QLatin1String("summary"))
        return runFleetSummary(arguments);
    if (action == QLatin1String("propose"))
        return runFleetPropose(arguments);
    // Reached only when the action is absent or unknown, so this parser serves just the general
    // help and the usage error.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tools for many machines' reports (opengl-check check --json, one a line):\n\n"
                       "  summary PATH...                      the reports counted by what they met.\n"
                       "  propose --incidents FILE PATH...     entries for the renderers that misbehaved.\n\n"
                       "opengl-check fleet ACTION --help explains each.\n\n") +
        exitStatusHelp(QStringLiteral("records skipped (summary), an incident not covered (propose)")));
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("summary or propose"),
                                 QStringLiteral("summary|propose"));
    parseCommand(parser, arguments);
    // Nothing is returned after this call, so failUsage must not come back to its caller.
    failUsage(parser, action.isEmpty() ? QStringLiteral("fleet needs summary or propose")
                                       : QStringLiteral("unknown fleet action '%1'").arg(action));
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "CommandLine.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace OpenglCheck {

void failUsage(const QCommandLineParser& parser, const QString& message)
{
    throw UsageError((message + QStringLiteral("\n\n") + parser.helpText()).toStdString());
}

void parseCommand(QCommandLineParser& parser, const QStringList& arguments)
{
    parser.addHelpOption();
    // Qt's --version would print the application name, which stays "opengl-check" in both builds
    // (it names the tool's settings and data); the version line names the program that runs.
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    parser.addOption(version);
    if (!parser.parse(arguments))
        failUsage(parser, parser.errorText());
    // Qt's own handling of --help and --help-all: it prints and exits with 0.
    parser.process(arguments);
    if (parser.isSet(version)) {
        std::fputs(OPENGL_CHECK_PROGRAM " " OPENGL_CHECK_VERSION "\n", stdout);
        std::fflush(stdout);
        std::exit(0);
    }
}

QString exitStatusHelp(const QString& found)
{
    return QStringLiteral("Exit status: 0 success, 1 %1, 2 bad arguments, 3 any other error.").arg(found);
}

QString topLevelUsage()
{
    return QStringLiteral("Usage: opengl-check [check] [options]     the start-up check (the default)\n"
                          "       opengl-check dialog --cause CAUSE   the error dialog\n"
                          "       opengl-check list lint|match|diff   block-list files\n"
                          "       opengl-check fleet summary|propose  many machines' reports\n"
                          "       opengl-check COMMAND --help\n");
}

} // namespace OpenglCheck

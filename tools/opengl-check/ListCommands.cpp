/*
 * Runs the list command: picks lint or match from the positional arguments, has the file examined,
 * and prints one line for each result to standard output. Both actions follow the same path: a
 * helper fills a list of results and returns a read error, failUnlessRead() turns an error into an
 * exception, and the number of results decides the exit status. An unreadable list therefore ends
 * as an error and is not mistaken for one with no results.
 */
#include "BlockListLint.h"
#include "CommandLine.h"
#include "Commands.h"

#include <QTextStream>

using Norvane::App::detail::describeListFileError;
using Norvane::App::detail::ListFileError;

namespace {

// The name of a list in messages: its path, or "-" for standard input.
QString listName(const QString& path)
{
    return printable(path);
}

void failUnlessRead(const QString& path, ListFileError error)
{
    if (error == ListFileError::None)
        return;
    const QString what = path == QLatin1String("-") ? QStringLiteral("standard input") : printable(path);
    // A CommandError ends in ExitError, which keeps a failed read apart from ExitFound.
    throw CommandError(
        QStringLiteral("cannot read %1: it %2").arg(what, describeListFileError(error)).toStdString());
}

int lint(const QString& path)
{
    QList<LintFinding> findings;
    // Checked before anything is printed, so a failed read leaves no partial report on standard
    // output.
    failUnlessRead(path, lintDevicesList(path, findings));
    QTextStream out(stdout);
    for (const LintFinding& finding : findings) {
        out << listName(path);
        // A finding without a positive line number concerns no particular line and is printed as
        // "FILE: kind: message" instead of "FILE:12: kind: message".
        if (finding.line > 0)
            out << ':' << finding.line;
        out << ": " << finding.kind << ": " << finding.message << '\n';
    }
    if (findings.isEmpty()) {
        out << listName(path) << ": clean\n";
        return ExitSuccess;
    }
    out << listName(path) << ": " << findings.size() << (findings.size() == 1 ? " problem\n" : " problems\n");
    return ExitFound;
}

int match(const QString& path, const QString& renderer)
{
    QList<BlockingLine> blocking;
    failUnlessRead(path, matchDevicesList(path, renderer, blocking));
    QTextStream out(stdout);
    // One line for each blocking entry, not just the first, so a maintainer sees every line that
    // would have to change to unblock the renderer.
    for (const BlockingLine& line : blocking)
        out << listName(path) << ':' << line.line << ": '" << printable(line.entry) << "' blocks '"
            << printable(renderer) << "'\n";
    if (blocking.isEmpty()) {
        out << "'" << printable(renderer) << "' is not blocked by " << listName(path) << '\n';
        return ExitSuccess;
    }
    return ExitFound;
}

} // namespace

int runListCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Tools for the maintainers of the renderer block list, reading files the way the check "
            "does.\n\n"
            "  lint FILE             reports blank lines, stray blanks and CRs, NUL bytes, invalid "
            "UTF-8, control characters, duplicates, entries made redundant by a shorter one, entries "
            "shorter than 3 characters, and a file larger than the check reads; exit 1 when it found "
            "any.\n"
            "  match FILE RENDERER   which lines block this renderer string; exit 1 when blocked.\n\n"
            "FILE is a regular file, or - for standard input. Non-printable characters of the list are "
            "printed escaped (\\xNN, \\u{NNNN}).\n\n") +
        exitStatusHelp(QStringLiteral("problems found (lint) or renderer blocked (match)")));
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("lint or match"),
                                 QStringLiteral("lint|match"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A block-list file."));
    // The brackets only mark the argument as optional in the usage text. QCommandLineParser does
    // not enforce positional arguments, so their number is checked below.
    parser.addPositionalArgument(QStringLiteral("renderer"),
                                 QStringLiteral("A GL_RENDERER string (match only)."),
                                 QStringLiteral("[renderer]"));
    // Returns only when the arguments parsed: a bad one throws, and --help prints and exits.
    parseCommand(parser, arguments);

    const QStringList positional = parser.positionalArguments();
    // value() yields an empty string when no argument was given, where at() would require one to
    // exist.
    const QString action = positional.value(0);
    // The size counts the action word too: "lint FILE" is 2 and "match FILE RENDERER" is 3. A
    // renderer string with spaces must be quoted in the shell, or it arrives as several arguments
    // and is refused.
    if (action == QLatin1String("lint") && positional.size() == 2)
        return lint(positional.at(1));
    if (action == QLatin1String("match") && positional.size() == 3)
        return match(positional.at(1), positional.at(2));
    // A known action gets past this check only with a wrong count, such as "lint a b" with size 3,
    // so the last message can name the action.
    if (action != QLatin1String("lint") && action != QLatin1String("match"))
        failUsage(parser, action.isEmpty() ? QStringLiteral("list needs lint or match")
                                           : QStringLiteral("unknown list action '%1'").arg(action));
    // failUsage() is declared noreturn, so no return value is needed here.
    failUsage(parser, QStringLiteral("wrong number of arguments for list %1").arg(action));
}

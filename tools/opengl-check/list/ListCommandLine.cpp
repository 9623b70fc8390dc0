// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ListCommandLine.h"

#include "CommandLine.h"

namespace OpenglCheck {

namespace {

// What the files may be, after their names ("FILE is", "OLD and NEW are each").
QString fileHelp(const QString& files)
{
    // Continues the caller's words, so the text starts with a blank and files must end in its verb
    // without one.
    return files +
           QStringLiteral(
               " a regular file, or - for standard input (once); anything else (a FIFO, a device, "
               "a directory) is refused with exit status 3. A list larger than the check reads is never read "
               "into memory; it is reported as too large. Non-printable characters of a list are "
               "printed escaped (\\xNN, \\u{NNNN}).\n\n");
}

// Shared so that the actions agree on the option's name and on its taking a value. listActionOf
// looks for the same name by hand to skip that value, so a change here has to be made there too.
QCommandLineOption renderersOption(const QString& description)
{
    return QCommandLineOption(QStringLiteral("renderers"), description, QStringLiteral("file"));
}

// The groups and the "3 characters" repeat by hand what BlockListLint.cpp does: its severities and
// its shortEntryLength. Change one and this help has to follow.
void describeLint(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral(
            "Checks a block-list file the way the check reads it, and reports each finding with its line:\n"
            "  error    the entry cannot do its job: control, invisible or non-breaking characters, or a "
            "file larger than the check reads;\n"
            "  warning  entries shorter than 3 characters, NUL bytes, invalid UTF-8, an empty list;\n"
            "  note     what the reader copes with: blank lines, stray blanks and CRs, duplicates, entries "
            "made redundant by a shorter one.\n"
            "With --renderers, also every entry that would block one of those renderers only if case were "
            "ignored.\n\n") +
        fileHelp(QStringLiteral("FILE is")) + exitStatusHelp(QStringLiteral("a warning or an error found")));
    // The action's word is declared as an argument of its own so that the usage line shows it. Qt
    // prints the arguments in the order of these calls, so the action has to come before the file.
    parser.addPositionalArgument(QStringLiteral("lint"), QStringLiteral("The action."),
                                 QStringLiteral("lint"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The block-list file."));
    // Besides the overview, only lint declares --json; QCommandLineParser treats an option that
    // was not declared as unknown.
    parser.addOptions(
        {renderersOption(QStringLiteral("A file of renderer strings, one a line (- for standard input), "
                                        "for the hints on letter case.")),
         QCommandLineOption(QStringLiteral("json"),
                            QStringLiteral("Print the findings as one JSON object."))});
}

void describeMatch(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Tells which entries of a block-list file block a renderer, matching as the check "
                       "does: an entry blocks every renderer whose GL_RENDERER string contains it, with "
                       "the same letter case.\n\n"
                       "  match FILE RENDERER      every line that blocks this renderer string.\n"
                       "  match FILE RENDERER...   (or --renderers) the check's verdict on each renderer, "
                       "with the first entry that blocks it and its line.\n\n") +
        fileHelp(QStringLiteral("FILE is")) + exitStatusHelp(QStringLiteral("a renderer blocked")));
    parser.addPositionalArgument(QStringLiteral("match"), QStringLiteral("The action."),
                                 QStringLiteral("match"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The block-list file."));
    // The brackets and dots only shape the usage line. Qt does not check how many positional
    // arguments are given, so the code that runs the action has to.
    parser.addPositionalArgument(QStringLiteral("renderer"), QStringLiteral("GL_RENDERER strings."),
                                 QStringLiteral("[renderer...]"));
    parser.addOption(renderersOption(QStringLiteral(
        "A file of renderer strings, one a line (- for standard input), to give a verdict on.")));
}

void describeDiff(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Compares two block-list files as the check reads them: each entry removed from OLD "
                       "(-) and added in NEW (+), with its line. With --renderers, also every renderer "
                       "whose verdict the change turns, with the entry that blocks it before or after.\n\n") +
        fileHelp(QStringLiteral("OLD and NEW are each")) +
        exitStatusHelp(QStringLiteral("the lists differ")));
    parser.addPositionalArgument(QStringLiteral("diff"), QStringLiteral("The action."),
                                 QStringLiteral("diff"));
    // The order is what tells the two lists apart, in the usage line as on the command line: the
    // old one first, then the new.
    parser.addPositionalArgument(QStringLiteral("old"), QStringLiteral("The list as it was."));
    parser.addPositionalArgument(QStringLiteral("new"), QStringLiteral("The list as it is to be."));
    parser.addOption(renderersOption(QStringLiteral(
        "A file of renderer strings, one a line (- for standard input), whose verdicts to compare.")));
}

// Serves when no known action was named, so it has to cover all three: its options are those of
// lint, match and diff together, and the notes in brackets say which action an argument belongs
// to.
void describeOverview(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral(
            "Tools for the maintainers of the renderer block list, reading files the way the check "
            "does.\n\n"
            "  lint FILE                 reports each finding as an error, a warning or a note.\n"
            "  match FILE RENDERER...    which entries block the renderers.\n"
            "  diff OLD NEW              the entries added and removed, and the verdicts that change.\n\n"
            "opengl-check list ACTION --help explains each.\n\n") +
        exitStatusHelp(
            QStringLiteral("problems found (lint), a renderer blocked (match), a difference (diff)")));
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("lint, match or diff"),
                                 QStringLiteral("lint|match|diff"));
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A block-list file (diff: the old and the new one)."));
    parser.addPositionalArgument(QStringLiteral("renderer"), QStringLiteral("GL_RENDERER strings (match)."),
                                 QStringLiteral("[renderer...]"));
    parser.addOptions(
        {renderersOption(QStringLiteral("A file of renderer strings, one a line (- for standard input).")),
         QCommandLineOption(QStringLiteral("json"), QStringLiteral("lint: print the findings as JSON."))});
}

} // namespace

// Finds the action before the parser is set up, since the options and help to declare depend on
// it. That is why the arguments are scanned by hand here; the result is the word as typed, known
// or not, or an empty string if there is none.
QString listActionOf(const QStringList& arguments)
{
    // Element 0 is passed over, as QCommandLineParser does with the program's name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // After "--" the next argument is positional even if it starts with a dash. value() gives
        // an empty string when nothing follows, where at() would be out of range.
        if (argument == QLatin1String("--"))
            return arguments.value(i + 1);
        if (argument == QLatin1String("--renderers")) {
            // In "--renderers gpus.txt lint" the file name would otherwise be taken for the
            // action. The form "--renderers=gpus.txt" carries its value along and is passed over
            // below like other options. If the value is absent, the index runs past the end and
            // the loop stops.
            ++i; // its value
            continue;
        }
        // A lone "-" stands for standard input, not for an option, so it is returned as a
        // positional argument would be, and describeListAction then falls back to the overview.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            return argument;
    }
    return QString();
}

// Call it once for a parser, before parsing, because the functions it picks from add arguments and
// options to it. Names are compared with letter case, so "Lint" gets the overview, as an empty
// action does. An unknown action is not reported here: that is left to the caller.
void describeListAction(QCommandLineParser& parser, const QString& action)
{
    if (action == QLatin1String("lint"))
        describeLint(parser);
    else if (action == QLatin1String("match"))
        describeMatch(parser);
    else if (action == QLatin1String("diff"))
        describeDiff(parser);
    else
        describeOverview(parser);
}

} // namespace OpenglCheck

#include "BlockListLint.h"
#include "CommandLine.h"
#include "Commands.h"

#include <QFile>
#include <QTextStream>

namespace {

int lint(const QString& path)
{
    QFile file(path);
    QList<LintFinding> findings;
    if (!lintDevicesList(file, findings))
        throw CommandError("cannot read " + path.toStdString());
    QTextStream out(stdout);
    for (const LintFinding& finding : findings)
        out << path << ':' << finding.line << ": " << finding.kind << ": " << finding.message << '\n';
    if (findings.isEmpty()) {
        out << path << ": clean\n";
        return ExitSuccess;
    }
    out << path << ": " << findings.size() << (findings.size() == 1 ? " problem\n" : " problems\n");
    return ExitFound;
}

int match(const QString& path, const QString& renderer)
{
    QFile file(path);
    QList<BlockingLine> blocking;
    if (!matchDevicesList(file, renderer, blocking))
        throw CommandError("cannot read " + path.toStdString());
    QTextStream out(stdout);
    for (const BlockingLine& line : blocking)
        out << path << ':' << line.line << ": '" << line.entry << "' blocks '" << renderer << "'\n";
    if (blocking.isEmpty()) {
        out << "'" << renderer << "' is not blocked by " << path << '\n';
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
            "UTF-8, duplicates, entries made redundant by a shorter one, and entries shorter than 3 "
            "characters; exit 1 when it found any.\n"
            "  match FILE RENDERER   which lines block this renderer string; exit 1 when blocked.\n\n") +
        exitStatusHelp(QStringLiteral("problems found (lint) or renderer blocked (match)")));
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("lint or match"),
                                 QStringLiteral("lint|match"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A block-list file."));
    parser.addPositionalArgument(QStringLiteral("renderer"),
                                 QStringLiteral("A GL_RENDERER string (match only)."),
                                 QStringLiteral("[renderer]"));
    if (!parseCommand(parser, QStringLiteral("list"), arguments))
        return ExitSuccess;

    const QStringList positional = parser.positionalArguments();
    const QString action = positional.value(0);
    if (action == QLatin1String("lint") && positional.size() == 2)
        return lint(positional.at(1));
    if (action == QLatin1String("match") && positional.size() == 3)
        return match(positional.at(1), positional.at(2));
    if (action != QLatin1String("lint") && action != QLatin1String("match"))
        failUsage(parser, action.isEmpty() ? QStringLiteral("list needs lint or match")
                                           : QStringLiteral("unknown list action '%1'").arg(action));
    failUsage(parser, QStringLiteral("wrong number of arguments for list %1").arg(action));
}

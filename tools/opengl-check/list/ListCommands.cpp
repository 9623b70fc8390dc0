// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListLint.h"
#include "CommandLine.h"
#include "Commands.h"
#include "ListCommandLine.h"
#include "ListEntries.h"
#include "Printable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace OpenglCheck {

using Norvane::BlockList::checkedListMaxBytes;
using Norvane::BlockList::describeFileError;
using ListFileError = Norvane::BlockList::FileError;

namespace {

// The name of a list in messages: its path, or "-" for standard input.
QString listName(const QString& path)
{
    return printable(path);
}

// Throws for anything but NoError, so code after a call can count on a complete read. The path
// goes in unescaped: escaping it here as well would double a backslash twice and show four.
void failUnlessRead(const QString& path, ListFileError error)
{
    if (error == ListFileError::NoError)
        return;
    // main() escapes the message as it prints it.
    const QString what = isStandardInput(path) ? QStringLiteral("standard input") : path;
    const QString why =
        error == ListFileError::TooLarge
            ? QStringLiteral("is larger than the %1 bytes the check reads").arg(checkedListMaxBytes())
            : describeFileError(error);
    // The two-argument arg() fills both places in one pass, so a path that itself contains %2 is
    // left as it is.
    throw CommandError(QStringLiteral("cannot read %1: it %2").arg(what, why).toStdString());
}

// The throw leaves before the return, so entries collected ahead of a read error never reach match
// or diff.
QVector<ListEntry> entriesOf(const QString& path)
{
    QVector<ListEntry> entries;
    failUnlessRead(path, readListEntries(path, entries));
    return entries;
}

QStringList renderersOf(const QString& path)
{
    QStringList renderers;
    failUnlessRead(path, readRenderers(path, renderers));
    return renderers;
}

// The severity is used as an index into counts, so Error, Warning and Note must stay within 0 to
// 2. One error and two notes give "1 error, 0 warnings, 2 notes": only a count of exactly 1 goes
// without the s.
QString summary(const QList<LintFinding>& findings)
{
    int counts[3] = {0, 0, 0};
    for (const LintFinding& finding : findings)
        ++counts[finding.severity];
    const auto count = [](int n, const char* what) {
        return QStringLiteral("%1 %2%3")
            .arg(n)
            .arg(QLatin1String(what))
            .arg(n == 1 ? QString() : QStringLiteral("s"));
    };
    return QStringLiteral("%1, %2, %3")
        .arg(count(counts[LintFinding::Error], "error"), count(counts[LintFinding::Warning], "warning"),
             count(counts[LintFinding::Note], "note"));
}

// Returns ExitFound only if some finding is not a note. The read is checked before any output, so
// a list that cannot be read leaves no half-written report.
int lint(const QString& path, const QStringList& renderers, bool json)
{
    QList<LintFinding> findings;
    failUnlessRead(path, lintDevicesList(path, findings, renderers));
    const bool problems = std::any_of(findings.begin(), findings.end(), [](const LintFinding& finding) {
        return finding.severity != LintFinding::Note;
    });
    QTextStream out(stdout);
    if (json) {
        QJsonArray list;
        // A finding without a positive line number gets null, so a reader of the JSON never takes
        // 0 for a real line.
        for (const LintFinding& finding : findings)
            list.append(QJsonObject{
                {QStringLiteral("line"), finding.line > 0 ? QJsonValue(finding.line) : QJsonValue()},
                {QStringLiteral("severity"), QString::fromLatin1(severityName(finding.severity))},
                {QStringLiteral("kind"), finding.kind},
                {QStringLiteral("message"), finding.message}});
        // Here clean means no errors or warnings, the same test as the exit status. The text form
        // says clean only when there are no findings at all, so a list with a single note is clean
        // in JSON but ends with "0 errors, 0 warnings, 1 note" in text.
        out << QJsonDocument(QJsonObject{{QStringLiteral("file"), path},
                                         {QStringLiteral("findings"), list},
                                         {QStringLiteral("clean"), !problems}})
                   .toJson(QJsonDocument::Indented);
        return problems ? ExitFound : ExitSuccess;
    }
    for (const LintFinding& finding : findings) {
        out << listName(path);
        if (finding.line > 0)
            out << ':' << finding.line;
        out << ": " << severityName(finding.severity) << ": " << finding.kind << ": " << finding.message
            << '\n';
    }
    if (findings.isEmpty())
        out << listName(path) << ": clean\n";
    else
        out << listName(path) << ": " << summary(findings) << '\n';
    return problems ? ExitFound : ExitSuccess;
}

// One renderer: every line that blocks it. Several: the check's verdict on each, with the first
// entry that blocks it, as the check finds it.
int match(const QString& path, const QStringList& renderers, bool verdicts)
{
    const QVector<ListEntry> entries = entriesOf(path);
    QTextStream out(stdout);
    bool anyBlocked = false;
    if (!verdicts) {
        // front() needs at least one renderer. The caller ensures it: verdicts is true whenever
        // --renderers is given, even for a file without any renderer, and otherwise the command
        // line has supplied exactly one.
        const QString& renderer = renderers.front();
        // allBlocking() returns its entries by value, so the vector the loop walks outlives the
        // temporary index.
        for (const ListEntry& entry : BlockingIndex(entries).allBlocking(renderer)) {
            out << listName(path) << ':' << entry.line << ": '" << printableField(entry.text) << "' blocks '"
                << printableField(renderer) << "'\n";
            anyBlocked = true;
        }
        if (!anyBlocked)
            out << "'" << printableField(renderer) << "' is not blocked by " << listName(path) << '\n';
        return anyBlocked ? ExitFound : ExitSuccess;
    }
    const BlockingIndex index(entries);
    for (const QString& renderer : renderers) {
        const std::optional<ListEntry> blocking = index.firstBlocking(renderer);
        out << "'" << printableField(renderer) << "': ";
        if (blocking)
            out << "blocked by " << listName(path) << ':' << blocking->line << " '"
                << printableField(blocking->text) << "'\n";
        else
            out << "not blocked\n";
        anyBlocked = anyBlocked || blocking;
    }
    return anyBlocked ? ExitFound : ExitSuccess;
}

QString verdictText(const QString& path, const std::optional<ListEntry>& blocking)
{
    return blocking ? QStringLiteral("blocked by %1:%2 '%3'")
                          .arg(listName(path))
                          .arg(blocking->line)
                          .arg(printableField(blocking->text))
                    : QStringLiteral("not blocked");
}

// The entries added and removed, and every renderer whose verdict the change turns.
int diff(const QString& oldPath, const QString& newPath, const QStringList& renderers)
{
    // Both lists are read before anything is printed, so a failure on the second leaves no partial
    // diff.
    const QVector<ListEntry> oldEntries = entriesOf(oldPath);
    const QVector<ListEntry> newEntries = entriesOf(newPath);
    // Entries are compared by text alone, so one that moved to another line, or is repeated more
    // or less often, is no change.
    QSet<QString> oldTexts;
    QSet<QString> newTexts;
    for (const ListEntry& entry : oldEntries)
        oldTexts.insert(entry.text);
    for (const ListEntry& entry : newEntries)
        newTexts.insert(entry.text);

    QTextStream out(stdout);
    bool differs = false;
    QSet<QString> reported;
    for (const ListEntry& entry : oldEntries)
        if (!newTexts.contains(entry.text) && !reported.contains(entry.text)) {
            reported.insert(entry.text);
            out << "- " << listName(oldPath) << ':' << entry.line << ": '" << printableField(entry.text)
                << "'\n";
            differs = true;
        }
    for (const ListEntry& entry : newEntries)
        if (!oldTexts.contains(entry.text) && !reported.contains(entry.text)) {
            reported.insert(entry.text);
            out << "+ " << listName(newPath) << ':' << entry.line << ": '" << printableField(entry.text)
                << "'\n";
            differs = true;
        }
    if (!renderers.isEmpty()) {
        const BlockingIndex oldIndex(oldEntries);
        const BlockingIndex newIndex(newEntries);
        for (const QString& renderer : renderers) {
            const std::optional<ListEntry> before = oldIndex.firstBlocking(renderer);
            const std::optional<ListEntry> after = newIndex.firstBlocking(renderer);
            if (before.has_value() == after.has_value())
                continue;
            out << "'" << printableField(renderer) << "': " << verdictText(oldPath, before) << " -> "
                << verdictText(newPath, after) << '\n';
            differs = true;
        }
    }
    if (!differs)
        out << "no change\n";
    return differs ? ExitFound : ExitSuccess;
}

} // namespace

// Expects the arguments without the word "list", which main() has removed, so that the first
// positional is the action. The renderers file is read before the number of arguments is checked,
// so a failure to read it is reported ahead of a wrong count.
int runListCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The action has to be found before parsing, because it decides which options the parser
    // accepts.
    describeListAction(parser, listActionOf(arguments));
    parseCommand(parser, arguments);
    const QString renderersOption = QStringLiteral("renderers");
    const QString json = QStringLiteral("json");

    const QStringList positional = parser.positionalArguments();
    const QString action = positional.value(0);
    // Standard input can be read once: a second "-" would read nothing, and diff - - would call
    // every entry removed. (A renderer string given as an argument is text, not a file.)
    QStringList files = action == QLatin1String("match") ? positional.mid(1, 1) : positional.mid(1);
    if (parser.isSet(renderersOption))
        files << parser.value(renderersOption);
    // The --renderers file counts too: "lint - --renderers -" makes two and is refused. This has
    // to come before renderersOf(), which may already use standard input up.
    if (std::count_if(files.begin(), files.end(), isStandardInput) > 1)
        failUsage(parser, QStringLiteral("standard input (-) can be given only once"));
    QStringList renderers;
    if (parser.isSet(renderersOption))
        renderers = renderersOf(parser.value(renderersOption));
    // json is queried only once the action is known to be lint, the one action that defines it;
    // QCommandLineParser warns when asked about an option it does not know.
    if (action == QLatin1String("lint") && positional.size() == 2)
        return lint(positional.at(1), renderers, parser.isSet(json));
    if (action == QLatin1String("match") && positional.size() >= 2 &&
        (positional.size() > 2 || parser.isSet(renderersOption))) {
        const QStringList given = positional.mid(2) + renderers;
        // A renderers file gets the verdict form even if it holds a single line, so the form of
        // the output does not depend on how long the file is.
        return match(positional.at(1), given, given.size() > 1 || parser.isSet(renderersOption));
    }
    if (action == QLatin1String("diff") && positional.size() == 3)
        return diff(positional.at(1), positional.at(2), renderers);
    if (action != QLatin1String("lint") && action != QLatin1String("match") &&
        action != QLatin1String("diff"))
        failUsage(parser, action.isEmpty() ? QStringLiteral("list needs lint, match or diff")
                                           : QStringLiteral("unknown list action '%1'").arg(action));
    failUsage(parser, QStringLiteral("wrong number of arguments for list %1").arg(action));
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check fleet summary: many machines' reports counted by what they met.

#include "FleetCommands.h"

#include "FleetInput.h"
#include "FleetSummary.h"
#include "RecordReader.h"

#include "CommandLine.h"
#include "Printable.h"

#include <QCommandLineParser>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace OpenglCheck {

namespace {

// The order is that of the columns and of the comparison between groups of equal count. The help
// text of --by repeats this list by hand.
const std::vector<FleetKey> defaultKeys = {FleetKey::Situation, FleetKey::Cause,  FleetKey::Outcome,
                                           FleetKey::Device,    FleetKey::Driver, FleetKey::DriverVersion,
                                           FleetKey::Renderer,  FleetKey::List,   FleetKey::Entry};

// Turns the --by list into keys in the order given, with blanks around names and empty parts
// ignored: "driver, cause,,driver" gives driver, cause.
std::vector<FleetKey> keysOf(const QCommandLineParser& parser, const QString& value)
{
    std::vector<FleetKey> keys;
    for (const QString& name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        FleetKey key;
        // What follows relies on failUsage not returning, as key has no value when the name is
        // unknown.
        if (!fleetKeyOfName(name.trimmed().toStdString(), key))
            failUsage(parser, QStringLiteral("--by: unknown key '%1'").arg(name));
        // A repeated key would only print the same column twice and, in JSON, the same member name
        // twice in one object.
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    if (keys.empty())
        failUsage(parser, QStringLiteral("--by wants at least one key"));
    return keys;
}

// Standard error's lines come from several threads: one at a time, each whole.
std::mutex stderrLock;
void reportSkipped(const SkippedRecord& skipped)
{
    // Only the message is withheld; the record has been counted by the onSkipped callback before
    // this call.
    if (!skipped.shown)
        return;
    // The line is built before the lock is taken, so threads wait for each other only while one
    // writes.
    const std::string line = qUtf8Printable(printable(QString::fromStdString(skippedLine(skipped))));
    const std::lock_guard<std::mutex> lock(stderrLock);
    std::fprintf(stderr, "opengl-check: %s\n", line.c_str());
}

// One decimal, so 3 of 8 gives 37.5%. A total of 0 gives "-" instead of a division by zero.
QString shareText(std::uint64_t count, std::uint64_t total)
{
    return total ? QString::number(100.0 * double(count) / double(total), 'f', 1) + QLatin1Char('%')
                 : QStringLiteral("-");
}

// Lays the table out in two passes: every cell is made as text first, header included, since a
// column's width is known only when its widest cell is. The text is padded in the second pass.
std::string table(const FleetSummary& summary)
{
    std::vector<QStringList> rows;
    QStringList header;
    // The length is passed along because a string_view need not end in a zero.
    for (const FleetKey key : summary.keys())
        header << QString::fromUtf8(fleetKeyName(key).data(), int(fleetKeyName(key).size()));
    header << QStringLiteral("reports") << QStringLiteral("share");
    rows.push_back(header);
    for (const auto& group : summary.groups()) {
        QStringList row;
        for (const auto& value : group.values)
            row << (value ? printable(QString::fromStdString(*value)) : QStringLiteral("-"));
        row << QString::number(group.count) << shareText(group.count, summary.reports());
        rows.push_back(row);
    }
    // Each row has as many cells as the header, one for each key and then two, so the header's
    // size bounds every index below.
    std::vector<int> widths(size_t(header.size()), 0);
    for (const QStringList& row : rows)
        for (int i = 0; i < row.size(); ++i)
            widths[size_t(i)] = std::max(widths[size_t(i)], int(row.at(i).size()));
    QString text;
    for (const QStringList& row : rows) {
        QString line;
        for (int i = 0; i < row.size(); ++i) {
            // The last two columns, reports and share, are numbers and are aligned on the right.
            const bool number = i >= row.size() - 2;
            const QString cell = number ? row.at(i).rightJustified(widths[size_t(i)])
                                        : row.at(i).leftJustified(widths[size_t(i)]);
            line += (i ? QStringLiteral("  ") : QString()) + cell;
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        text += line + QLatin1Char('\n');
    }
    text += QStringLiteral("%1 reports, %2 sent more than once, %3 without an id, %4 records skipped\n")
                .arg(summary.reports())
                .arg(summary.duplicates())
                .arg(summary.withoutId())
                .arg(summary.skipped());
    return text.toStdString();
}

// The flush is part of the test: stdout is buffered, so a full disk may show only when the buffer
// is written out. Throwing keeps a cut-off summary from ending in a successful exit status.
void writeOut(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw CommandError("cannot write to standard output");
}

} // namespace

// Checks the whole command line before it reads any input, then fills one summary by one of three
// ways (merging summaries, reading reports on this thread, or reading them on several), prints it
// and derives the exit status.
int runFleetSummary(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The limits come from the constants the reader works with. The arg calls apply to this
    // literal alone, as the exit status text is appended after them.
    parser.setApplicationDescription(
        QStringLiteral(
            "Counts the reports of many machines (opengl-check check --json, one a line: JSON Lines, plain "
            "or "
            "gzip-compressed) by what they met. A report sent more than once counts once (by its "
            "fleet.reportId). A line that is no report (malformed, cut short, nested deeper than %1 levels, "
            "longer than %2 bytes, not UTF-8) is skipped with one line on standard error naming its file "
            "and line (the first %3 of a file; then one line for the rest); everything else is counted. "
            "CSV cells that a spreadsheet would take for a formula are written with a ' first.\n\n"
            "PATH is a report file, a directory (its regular files, recursively, symbolic links not "
            "followed) or - for standard input; with --merge, a summary printed by --json.\n\n"
            "Keys (--by): situation, cause, outcome, vendor, device, driver, driver-version, renderer "
            "(normalised), list (its SHA-256), entry (the matched one), application, system, "
            "probe-answer.\n\n")
            .arg(FleetRecordParser::maxDepth)
            .arg(RecordReader::defaultMaxRecordBytes)
            .arg(maxSkippedLinesPerFile) +
        exitStatusHelp(QStringLiteral("records skipped")));
    // The action's own name is the first positional argument, which is why the paths are taken
    // from the second on.
    parser.addPositionalArgument(QStringLiteral("summary"), QStringLiteral("The action."),
                                 QStringLiteral("summary"));
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("Report files or directories."),
                                 QStringLiteral("path..."));
    const QCommandLineOption by(QStringLiteral("by"),
                                QStringLiteral("The keys to group by, separated by commas (default: "
                                               "situation,cause,outcome,device,driver,driver-version,"
                                               "renderer,list,entry)."),
                                QStringLiteral("keys"));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print the summary as JSON, one group a line: what --merge reads."));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Print the groups as CSV."));
    const QCommandLineOption merge(QStringLiteral("merge"),
                                   QStringLiteral("The paths are summaries (--json), of shards of a fleet: "
                                                  "add them up."));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Read this many files at once, on as many threads (default 1)."), QStringLiteral("n"),
        QStringLiteral("1"));
    parser.addOptions({by, json, csv, merge, jobs});
    parseCommand(parser, arguments);
    const QStringList paths = parser.positionalArguments().mid(1);
    if (paths.isEmpty())
        failUsage(parser, QStringLiteral("fleet summary wants at least one path"));
    if (parser.isSet(json) && parser.isSet(csv))
        failUsage(parser, QStringLiteral("--json and --csv exclude each other"));
    // Standard input is used up by the first reading, so a second "-" would have nothing left to
    // read.
    if (paths.count(QStringLiteral("-")) > 1)
        failUsage(parser, QStringLiteral("standard input (-) can be given only once"));
    bool jobsIsNumber = false;
    const int jobCount = parser.value(jobs).toInt(&jobsIsNumber);
    // The flag is needed to tell a failed conversion, for which toInt gives 0, from a number; the
    // range bounds the threads started below.
    if (!jobsIsNumber || jobCount < 1 || jobCount > 256)
        failUsage(parser, QStringLiteral("--jobs wants a number from 1 to 256"));
    FleetSummary summary(parser.isSet(by) ? keysOf(parser, parser.value(by)) : defaultKeys);

    // Turned false by any input that cannot be read. The run carries on with the others, and only
    // the exit status tells of it.
    bool allRead = true;
    if (parser.isSet(merge)) {
        for (const QString& path : paths) {
            std::string error;
            // A refused file has added nothing, so the summary stays right for the files merged
            // before and after it.
            if (!mergeSummaryFile(path.toStdString(), summary, error)) {
                reportSkipped({path.toStdString(), 0, error});
                allRead = false;
            }
        }
    } else {
        std::vector<std::string> files;
        for (const QString& path : paths) {
            std::string error;
            const auto found = reportFilesUnder(path.toStdString(), error);
            if (!error.empty()) {
                reportSkipped({path.toStdString(), 0, "cannot be read: " + error});
                allRead = false;
            }
            // Done after an error too: what was found under the path before it is still read.
            files.insert(files.end(), found.begin(), found.end());
        }
        // Makes the callback for one summary, so that each thread counts skipped records in its
        // own. The callback holds a reference, so the summary must outlive the reading.
        const auto onSkipped = [](FleetSummary& into) {
            return [&into](const SkippedRecord& skipped) {
                // An entry without a line number concerns a whole file, or the rest of its
                // messages, and is shown but not counted as a skipped record.
                if (skipped.line)
                    into.countSkipped();
                reportSkipped(skipped);
            };
        };
        if (jobCount == 1 || files.size() < 2) {
            // The &= evaluates its right side whatever allRead is, so a file that fails doesn't
            // keep the later ones from being read.
            for (const std::string& file : files)
                allRead &= readReportFile(
                    file, RecordReader::defaultMaxRecordBytes, [&](const FleetRecord& r) { summary.add(r); },
                    onSkipped(summary));
        } else {
            // Each thread takes the next file; its summary keeps the ids, judged when it is absorbed.
            const size_t threads = std::min(size_t(jobCount), files.size());
            // Made in full before any thread starts and never resized, so references to the
            // elements stay valid. Thread t writes to parts[t] alone, which is why adding needs no
            // lock.
            std::vector<FleetSummary> parts(threads, FleetSummary(summary.keys(), true));
            std::atomic<size_t> nextFile{0};
            std::atomic<bool> partsRead{true};
            std::vector<std::thread> workers;
            for (size_t t = 0; t < threads; ++t)
                workers.emplace_back([&, t] {
                    // The atomic increment hands each index to one thread only, and a thread that
                    // gets a short file simply comes back sooner for another. A thread ends when
                    // its index is past the last file.
                    for (size_t f = nextFile++; f < files.size(); f = nextFile++)
                        if (!readReportFile(
                                files[f], RecordReader::defaultMaxRecordBytes,
                                [&](const FleetRecord& r) { parts[t].add(r); }, onSkipped(parts[t])))
                            partsRead = false;
                });
            // All must be joined before the first part is absorbed, as a running thread could
            // still be adding to its part.
            for (std::thread& worker : workers)
                worker.join();
            // Done on this thread alone, one part after another, so a report id met by two threads
            // is counted once and noted as a duplicate the second time.
            for (FleetSummary& part : parts)
                summary.absorb(std::move(part));
            allRead &= partsRead.load();
        }
    }
    // Printed even when some input could not be read: what was counted is still given.
    writeOut(parser.isSet(json)  ? summaryJson(summary)
             : parser.isSet(csv) ? summaryCsv(summary)
                                 : table(summary));
    // Unread input outranks skipped records. With --merge the skipped records include those the
    // merged summaries counted.
    if (!allRead)
        return ExitError;
    return summary.skipped() ? ExitFound : ExitSuccess;
}

} // namespace OpenglCheck

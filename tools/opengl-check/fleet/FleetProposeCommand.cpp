// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check fleet propose: block-list entries for the renderers that misbehaved, that block as
// little of the rest of the fleet as they can.

#include "FleetCommands.h"

#include "EntryProposal.h"
#include "FleetInput.h"
#include "RecordReader.h"
#include "ReportIdSet.h"

#include "CommandLine.h"
#include "Printable.h"
#include "list/ListEntries.h"

#include "AtomicReplacement_p.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unordered_map>

namespace OpenglCheck {

namespace {

// Distinct renderers of the fleet kept apart; the reports of any further ones are counted but
// cannot be blocked by name (a hostile fleet costs time, not memory).
constexpr std::size_t maxDistinctRenderers = 1 << 20;

QString quotedText(const std::string& text)
{
    return QLatin1Char('\'') + printableField(QString::fromStdString(text)) + QLatin1Char('\'');
}

// A total of 0 gives a dash instead of a division by zero; 1 of 8 gives 12.500%.
QString shareText(std::uint64_t count, std::uint64_t total)
{
    return total ? QString::number(100.0 * double(count) / double(total), 'f', 3) + QLatin1Char('%')
                 : QStringLiteral("-");
}

QString methodName(ProposalMethod method)
{
    return method == ProposalMethod::WeightedCover ? QStringLiteral("weighted set cover")
                                                   : QStringLiteral("most incidents first (the baseline)");
}

// The whole list: the current one's lines as the check reads them, then the new entries. Only a
// regular file (or none yet) is replaced, atomically, every write checked.
void writeList(const QString& path, const QVector<ListEntry>& current, const Proposal& proposal)
{
    // lstat does not follow a symbolic link, so a link at this path is refused as no regular file,
    // even when it points to one.
    struct stat info;
    // Stays at its default when lstat finds nothing. It is passed to the replacement below,
    // together with OnlyWhatWasSeen, to tie the write to the state of the path found here.
    Norvane::detail::FileSeen seen;
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            throw CommandError(QStringLiteral("--output %1 is not a regular file").arg(path).toStdString());
        seen = Norvane::detail::fileSeen(info);
    }
    QByteArray bytes;
    for (const ListEntry& entry : current)
        bytes += entry.text.toUtf8() + '\n';
    for (const ProposedEntry& entry : proposal.entries)
        bytes += QByteArray::fromStdString(entry.text) + '\n';
    const std::string why = Norvane::detail::replaceFileAtomically(
        path, bytes, seen, Norvane::detail::Replacing::OnlyWhatWasSeen);
    if (!why.empty())
        throw CommandError("cannot write " + QFile::encodeName(path).toStdString() + ": " + why);
}

} // namespace

// Works in stages: it checks the options, reads the incidents and the current list, counts the
// fleet's reports by renderer, then runs both methods on the same input. The result is gathered in
// one string and printed at the end, after --output has been written. Errors in the options, the
// incidents, the list or a write end the run; a report file that cannot be read is noted and shows
// in the exit status.
int runFleetPropose(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Proposes block-list entries for the renderers of machines where the renderer misbehaved (the "
            "incidents: renderer strings, one a line, from crash reports or support tickets). The reports "
            "of the fleet (PATH: as for fleet summary) are the population: each entry is a run of whole "
            "words of an incident's renderer, and blocks, by the list's own rule (a case-sensitive "
            "substring), every report whose renderer contains it. The entries cover every incident that "
            "can be covered while blocking as few of the other reports as they can (weighted set cover, "
            "docs/block-list.md). For each entry: the incidents it covers, the share of the fleet it "
            "blocks and the renderers behind it, and the entries of --list that already cover the same "
            "incidents.\n\n") +
        exitStatusHelp(QStringLiteral("an incident no entry can cover")));
    parser.addPositionalArgument(QStringLiteral("propose"), QStringLiteral("The action."),
                                 QStringLiteral("propose"));
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("Report files or directories."),
                                 QStringLiteral("path..."));
    const QCommandLineOption incidentsOption(QStringLiteral("incidents"),
                                             QStringLiteral("The incidents' renderer strings, one a line."),
                                             QStringLiteral("file"));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("The current block list (DevicesList)."),
                                        QStringLiteral("file"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Write the proposed list here: the current list's entries, then the new ones; "
                       "opengl-check list lint and list diff take it."),
        QStringLiteral("file"));
    const QCommandLineOption baselineOption(
        QStringLiteral("baseline"),
        QStringLiteral("Choose by the plain greedy baseline instead: the most incidents first."));
    parser.addOptions({incidentsOption, listOption, outputOption, baselineOption});
    parseCommand(parser, arguments);
    // The first positional argument is the action itself: propose a.json b.json leaves a.json and
    // b.json.
    const QStringList paths = parser.positionalArguments().mid(1);
    if (!parser.isSet(incidentsOption))
        failUsage(parser, QStringLiteral("fleet propose wants --incidents FILE"));
    if (paths.isEmpty())
        failUsage(parser, QStringLiteral("fleet propose wants the fleet's reports"));
    // Gathers the inputs that may be a dash, as standard input can be read only once. --output is
    // no input and is left out.
    QStringList files = paths;
    files << parser.value(incidentsOption);
    if (parser.isSet(listOption))
        files << parser.value(listOption);
    if (files.count(QStringLiteral("-")) > 1)
        failUsage(parser, QStringLiteral("standard input (-) can be given only once"));

    QVector<ListEntry> incidentLines;
    using Norvane::BlockList::FileError;
    // The incidents and the list are read before the fleet, so a wrong path here ends the run
    // before a report is read.
    const FileError incidentsError = readRenderers(parser.value(incidentsOption), incidentLines);
    if (incidentsError != FileError::NoError)
        throw CommandError(
            QStringLiteral("the incidents %1 %2")
                .arg(parser.value(incidentsOption), Norvane::BlockList::describeFileError(incidentsError))
                .toStdString());
    QVector<ListEntry> current;
    // Without --list, current stays empty: no entry is then shown as already listed, and --output
    // holds only the new entries.
    const FileError listError =
        parser.isSet(listOption) ? readListEntries(parser.value(listOption), current) : FileError::NoError;
    if (listError != FileError::NoError)
        throw CommandError(
            QStringLiteral("the list %1 %2")
                .arg(parser.value(listOption), Norvane::BlockList::describeFileError(listError))
                .toStdString());

    // The reader hands over each skipped record, also those past the bound; these have shown unset
    // and print nothing. The closing line that counts them comes with shown set.
    const auto onSkipped = [](const SkippedRecord& skipped) {
        if (skipped.shown)
            std::fprintf(stderr, "opengl-check: %s\n",
                         qUtf8Printable(printable(QString::fromStdString(skippedLine(skipped)))));
    };
    ProposalInput input;
    std::uint64_t incidentsSkipped = 0;
    for (const ListEntry& line : incidentLines) {
        std::string incident = line.text.toStdString();
        // Measured in UTF-8 bytes, not characters: 1024 bytes are kept, 1025 are skipped. A
        // skipped incident is not fatal, but it rules out ExitSuccess at the end.
        if (incident.size() > maxIncidentBytes) {
            ++incidentsSkipped;
            onSkipped(
                {parser.value(incidentsOption).toStdString(), std::uint64_t(line.line),
                 "longer than " + std::to_string(maxIncidentBytes) + " bytes, the longest incident read",
                 incidentsSkipped <= maxSkippedLinesPerFile});
            continue;
        }
        input.incidents.push_back(std::move(incident));
    }
    // Follows the same scheme as the report reader: of 23 incidents that are too long, 20 are
    // named and this line counts the other 3.
    if (incidentsSkipped > maxSkippedLinesPerFile)
        onSkipped({parser.value(incidentsOption).toStdString(), 0, std::string(), true,
                   incidentsSkipped - maxSkippedLinesPerFile});
    std::unordered_map<std::string, std::uint64_t> renderers;
    std::uint64_t unnamed = 0; // reports without a renderer, or past the bound of distinct ones
    // Shared by the files of all paths, so a report that turns up in two files counts once.
    ReportIdSet ids;
    bool allRead = true;
    const auto onRecord = [&](const FleetRecord& record) {
        // Comes before any counting, so that a repeated report adds to neither the renderers nor
        // unnamed. Reports without an id cannot be compared and are counted each time.
        if (!record.reportId.empty() && !ids.insert(record.reportId))
            return;
        if (record.rawRenderer.empty()) {
            ++unnamed;
            return;
        }
        // Looked up before the bound is tested, so a renderer already in the map is still counted
        // once the map is full; only new ones then go to unnamed. The key is a copy, as the record
        // is overwritten by the next line.
        auto found = renderers.find(std::string(record.rawRenderer));
        if (found != renderers.end())
            ++found->second;
        else if (renderers.size() < maxDistinctRenderers)
            renderers.emplace(std::string(record.rawRenderer), 1);
        else
            ++unnamed;
    };
    for (const QString& path : paths) {
        std::string error;
        // &= calls the reader even when allRead is already false, so one bad file does not keep
        // the rest from being counted.
        for (const std::string& file : reportFilesUnder(path.toStdString(), error))
            allRead &= readReportFile(file, RecordReader::defaultMaxRecordBytes, onRecord, onSkipped);
        // Tested after the loop, so the files that were found are read even when the search under
        // this path met an error.
        if (!error.empty()) {
            onSkipped({path.toStdString(), 0, "cannot be read: " + error});
            allRead = false;
        }
    }
    input.fleet.assign(renderers.begin(), renderers.end());
    // The map has no fixed order; sorting by renderer makes the same reports give the same input
    // on each run. The entries refer to renderers by their index in this vector, so it must not be
    // reordered once proposeEntries has run.
    std::sort(input.fleet.begin(), input.fleet.end());

    const ProposalMethod method =
        parser.isSet(baselineOption) ? ProposalMethod::MostIncidents : ProposalMethod::WeightedCover;
    const Proposal proposal = proposeEntries(input, method);
    // The method not chosen is run as well, for the comparison at the end. --baseline therefore
    // only swaps which of the two supplies the entries and which just a line of totals.
    const Proposal other =
        proposeEntries(input, method == ProposalMethod::WeightedCover ? ProposalMethod::MostIncidents
                                                                      : ProposalMethod::WeightedCover);
    // Unnamed reports never reach proposeEntries but belong to the fleet, so the shares are taken
    // over them too. With 900 named and 100 unnamed reports, an entry that blocks 90 has 9.000%,
    // not 10.000%.
    const std::uint64_t fleetReports = proposal.fleetReports + unnamed;

    const BlockingIndex currentIndex(current);
    QString text;
    // The width of 16 is that of the longest fixed label, "  Already listed" with its indent. A
    // longer label would not be cut but would push its value out of the column.
    const auto row = [&text](const QString& label, const QString& value) {
        text += label.leftJustified(16) + QLatin1Char(' ') + value + QLatin1Char('\n');
    };
    // Incidents skipped for their length are not in the input, so they are added back to the first
    // number; the distinct ones are counted without them.
    row(QStringLiteral("Fleet"),
        QStringLiteral("%1 reports, %2 distinct renderers; %3 incidents (%4 distinct)")
            .arg(fleetReports)
            .arg(input.fleet.size())
            .arg(input.incidents.size() + incidentsSkipped)
            .arg(proposal.incidents.size()));
    row(QStringLiteral("Method"), methodName(method));
    for (std::size_t e = 0; e < proposal.entries.size(); ++e) {
        const ProposedEntry& entry = proposal.entries[e];
        row(QStringLiteral("Entry %1").arg(e + 1), quotedText(entry.text));
        QStringList covered;
        // The indices refer to the proposal's distinct incidents, not to input.incidents, which
        // may hold repeats.
        for (const std::size_t i : entry.incidents)
            covered << quotedText(proposal.incidents[i]);
        row(QStringLiteral("  Incidents"),
            QStringLiteral("%1: %2").arg(covered.size()).arg(covered.join(QLatin1String(", "))));
        row(QStringLiteral("  Blocks"),
            QStringLiteral("%1 reports (%2 of the fleet), %3 of them with no incident's renderer")
                .arg(entry.blockedReports)
                .arg(shareText(entry.blockedReports, fleetReports))
                .arg(entry.otherReports));
        QStringList behind;
        // Names at most five renderers, in the order the entry holds them; with 8, five are named
        // and the row ends in "3 more".
        for (std::size_t r = 0; r < entry.renderers.size() && r < 5; ++r)
            behind << QStringLiteral("%1 (%2)")
                          .arg(quotedText(input.fleet[entry.renderers[r]].first))
                          .arg(input.fleet[entry.renderers[r]].second);
        if (entry.renderers.size() > 5)
            behind << QStringLiteral("%1 more").arg(entry.renderers.size() - 5);
        row(QStringLiteral("  Renderers"),
            behind.isEmpty() ? QStringLiteral("none in the fleet") : behind.join(QLatin1String(", ")));
        // Asks the current list about each incident the entry covers. A listed entry that blocks
        // several of them is named once, hence the test before it is added.
        QStringList listed;
        for (const std::size_t i : entry.incidents)
            for (const ListEntry& blocking :
                 currentIndex.allBlocking(QString::fromStdString(proposal.incidents[i]))) {
                const QString name = QStringLiteral("%1:%2 '%3'")
                                         .arg(parser.value(listOption))
                                         .arg(blocking.line)
                                         .arg(printableField(blocking.text));
                if (!listed.contains(name))
                    listed << name;
            }
        row(QStringLiteral("  Already listed"),
            listed.isEmpty() ? QStringLiteral("none") : listed.join(QLatin1String(", ")));
    }
    for (const std::size_t i : proposal.uncovered)
        row(QStringLiteral("Not covered"),
            quotedText(proposal.incidents[i]) + QStringLiteral(" (no run of its words can be an entry)"));
    // Used for both proposals, so that their shares are over the same number of reports and can be
    // compared.
    const auto totals = [&](const Proposal& p) {
        return QStringLiteral(
                   "%1 entries block %2 reports (%3 of the fleet), %4 with no incident's renderer (%5)")
            .arg(p.entries.size())
            .arg(p.blockedReports)
            .arg(shareText(p.blockedReports, fleetReports))
            .arg(p.otherReports)
            .arg(shareText(p.otherReports, fleetReports));
    };
    row(QStringLiteral("Total"), totals(proposal));
    row(QStringLiteral("Compared with"),
        methodName(method == ProposalMethod::WeightedCover ? ProposalMethod::MostIncidents
                                                           : ProposalMethod::WeightedCover) +
            QStringLiteral(": ") + totals(other));
    if (parser.isSet(outputOption)) {
        // Written before anything goes to standard output: if this throws, no table is printed
        // that speaks of a list that was not written.
        writeList(parser.value(outputOption), current, proposal);
        row(QStringLiteral("List"),
            QStringLiteral("%1; opengl-check list diff %2 %1 shows the change")
                .arg(parser.value(outputOption),
                     parser.isSet(listOption) ? parser.value(listOption) : QStringLiteral("OLD")));
    }
    const QByteArray bytes = text.toUtf8();
    // fwrite may only fill the stream's buffer, so the flush is checked too; a full disk may show
    // only there.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        throw CommandError("cannot write to standard output");
    // Comes before the other statuses: with part of the fleet unread, the counts are incomplete
    // even if every incident is covered.
    if (!allRead)
        return ExitError;
    // ExitSuccess needs every distinct incident covered and none skipped for its length.
    return proposal.uncovered.empty() && incidentsSkipped == 0 ? ExitSuccess : ExitFound;
}

} // namespace OpenglCheck

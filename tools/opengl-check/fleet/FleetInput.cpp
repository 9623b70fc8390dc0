// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "FleetInput.h"

#include "RecordReader.h"

namespace OpenglCheck {

namespace {

// Turns one file or buffer of reports into callbacks, a parsed record to onRecord and a line that
// fails to onSkipped. Both public readers open a RecordReader and hand it to this one loop, so
// they skip and count alike. The loop parses into a single record that it reuses, so a callback
// must copy what it keeps before it returns.
void readAll(RecordReader& reader, const std::string& name, std::size_t maxRecordBytes,
             const std::function<void(const FleetRecord&)>& onRecord,
             const std::function<void(const SkippedRecord&)>& onSkipped)
{
    FleetRecordParser parser(maxRecordBytes);
    FleetRecord record;
    std::string why;
    RecordReader::Line line;
    std::uint64_t skipped = 0;
    // Captures line by reference, so the number reported is that of the line just read. The count
    // goes up first: the 20th skipped record is still shown, the 21st is not.
    const auto skip = [&](std::string reason) {
        ++skipped;
        onSkipped({name, line.number, std::move(reason), skipped <= maxSkippedLinesPerFile});
    };
    while (reader.next(line)) {
        if (line.tooLong) {
            skip("longer than " + std::to_string(maxRecordBytes) + " bytes, the longest record read");
            continue;
        }
        if (parser.parse(line.text, record, why))
            onRecord(record);
        else
            skip(why);
    }
    // With 25 skipped records, 20 were shown and this closing line reports 5 more.
    if (skipped > maxSkippedLinesPerFile)
        onSkipped({name, 0, std::string(), true, skipped - maxSkippedLinesPerFile});
}

} // namespace

std::string skippedLine(const SkippedRecord& skipped)
{
    if (skipped.more)
        return skipped.file + ": and " + std::to_string(skipped.more) + " more records skipped";
    return skipped.file + (skipped.line ? ":" + std::to_string(skipped.line) : std::string()) +
           ": skipped: " + skipped.why;
}

bool readReportFile(const std::string& path, std::size_t maxRecordBytes,
                    const std::function<void(const FleetRecord&)>& onRecord,
                    const std::function<void(const SkippedRecord&)>& onSkipped)
{
    const std::string name = path == "-" ? std::string("(standard input)") : path;
    RecordReader reader(maxRecordBytes);
    if (!reader.open(path)) {
        onSkipped({name, 0, "cannot be read: " + reader.error()});
        return false;
    }
    readAll(reader, name, maxRecordBytes, onRecord, onSkipped);
    // The loop ends alike at the end of the file and at a read error, so the error is looked at
    // afterwards. Records read before it have already reached onRecord.
    if (!reader.error().empty()) {
        onSkipped({name, 0, "read no further: " + reader.error()});
        return false;
    }
    return true;
}

void readReportBytes(std::string_view bytes, std::size_t maxRecordBytes,
                     const std::function<void(const FleetRecord&)>& onRecord,
                     const std::function<void(const SkippedRecord&)>& onSkipped)
{
    RecordReader reader(maxRecordBytes);
    reader.openBytes(bytes);
    readAll(reader, "input", maxRecordBytes, onRecord, onSkipped);
}

} // namespace OpenglCheck

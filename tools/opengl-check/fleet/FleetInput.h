// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "FleetRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace OpenglCheck {

// The skipped records of one file that are named on standard error; the rest are counted, and
// named together in one line, so that a small file of garbage (a gzip bomb of empty records)
// cannot flood standard error.
constexpr std::uint64_t maxSkippedLinesPerFile = 20;

// A record that was skipped, or a file that could not be read (line 0); or, with more set, the
// line that closes a file's skipped records past maxSkippedLinesPerFile (not itself a record).
struct SkippedRecord
{
    std::string file;
    std::uint64_t line = 0;
    std::string why;
    bool shown = true;      // false: past the file's first maxSkippedLinesPerFile, only counted
    std::uint64_t more = 0; // the closing line: this many records were skipped unnamed
};

// The one line on standard error for it: "FILE:LINE: skipped: WHY", or "FILE: and N more records
// skipped".
std::string skippedLine(const SkippedRecord& skipped);

// Reads every report of one file (JSON Lines, plain or gzip-compressed; "-": standard input): each
// valid one goes to onRecord, each line that is no report to onSkipped, and the rest goes on.
// False when the file could not be read to its end (onSkipped has been told why).
bool readReportFile(const std::string& path, std::size_t maxRecordBytes,
                    const std::function<void(const FleetRecord&)>& onRecord,
                    const std::function<void(const SkippedRecord&)>& onSkipped);

// The same over bytes in memory (the fuzzer), named "input".
void readReportBytes(std::string_view bytes, std::size_t maxRecordBytes,
                     const std::function<void(const FleetRecord&)>& onRecord,
                     const std::function<void(const SkippedRecord&)>& onSkipped);

} // namespace OpenglCheck

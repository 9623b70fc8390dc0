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

// A record that was skipped, or a file that could not be read (line 0).
struct SkippedRecord
{
    std::string file;
    std::uint64_t line = 0;
    std::string why;
};

// The one line on standard error for it: "FILE:LINE: skipped: WHY".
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

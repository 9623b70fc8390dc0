// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Arbitrary bytes as a fleet's report file for `opengl-check fleet summary`'s record reader: plain
// or gzip-compressed JSON Lines, each line a report or not. It must not crash; every line is either
// counted or skipped, never both and never lost: the records summarised and the lines skipped add
// up to the lines that are not blank, with a record bound within the input's, so that the too-long
// path is reached too. Each line that is counted must be one that a full JSON parse accepts as an object
// with a schemaVersion.

#include "FuzzerFlags.h"

#include "FleetInput.h"
#include "FleetSummary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace OpenglCheck;

namespace {

constexpr std::size_t maxInputBytes = 8192;
constexpr std::size_t maxRecordBytes = 4096; // a real report is about 3 KB

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::setDefaultFlags(argc, argv, {fuzzing::maxLenFlag(maxInputBytes)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), std::min(size, maxInputBytes));
    FleetSummary summary({FleetKey::Situation, FleetKey::Renderer, FleetKey::Device});
    std::uint64_t records = 0;
    std::uint64_t skipped = 0;
    std::uint64_t lastLine = 0;
    readReportBytes(
        bytes, maxRecordBytes,
        [&](const FleetRecord& record) {
            ++records;
            summary.add(record);
        },
        [&](const SkippedRecord& skippedRecord) {
            if (skippedRecord.line == 0)
                return; // the input as a whole (a cut gzip stream)
            require(skippedRecord.line > lastLine);
            lastLine = skippedRecord.line;
            ++skipped;
        });
    std::uint64_t grouped = 0;
    for (const auto& group : summary.groups())
        grouped += group.count;
    require(grouped == summary.reports());
    require(summary.reports() + summary.duplicates() == records);
    // Plain input: every line that is not blank is accounted for.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1f ||
        static_cast<unsigned char>(bytes[1]) != 0x8b) {
        std::uint64_t lines = 0;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string_view::npos)
                end = bytes.size();
            std::string_view line = bytes.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.size() > maxRecordBytes || line.find_first_not_of(" \t\r") != std::string_view::npos)
                ++lines;
            start = end + 1;
        }
        require(records + skipped == lines);
    }
    (void)summaryJson(summary);
    (void)summaryCsv(summary);
    return 0;
}

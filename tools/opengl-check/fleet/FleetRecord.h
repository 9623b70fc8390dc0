// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace OpenglCheck {

// The facts of one report (a line of `opengl-check check --json` output) that a fleet summary
// groups by, by the key names of `fleet summary --by`.
enum class FleetKey {
    Situation,
    Cause,
    Outcome,
    Vendor,        // the GPU's vendor id and name: "10de NVIDIA"
    Device,        // vendor and device id: "10de:1f99"
    Driver,        // the kernel driver
    DriverVersion, // the module's version, or the OpenGL driver's (Mesa's)
    Renderer,      // normalised
    List,          // the block list's SHA-256
    Entry,         // the matched entry
    Application,
    System,      // os-release ID and VERSION_ID
    ProbeAnswer, // real or fixed
    Count_
};
constexpr size_t fleetKeyCount = size_t(FleetKey::Count_);

// The key's name on the command line and in a summary ("driver-version").
std::string_view fleetKeyName(FleetKey key);
// The key of a name; false when there is none.
bool fleetKeyOfName(std::string_view name, FleetKey& key);

// One report as the summary reads it. The views stay valid until the reader parses the next one.
struct FleetRecord
{
    std::string_view reportId; // empty: the report has none (made before reports had ids)
    std::string_view rawRenderer;
    std::array<std::string_view, fleetKeyCount> keys; // a missing fact is empty
};

// Parses one record with simdjson, fully validated: JSON, UTF-8, at most maxDepth levels of
// nesting, at most maxBytes. The text must be followed by RecordReader::padding readable bytes.
class FleetRecordParser
{
public:
    static constexpr size_t maxDepth = 32; // a report nests 4 levels deep
    explicit FleetRecordParser(size_t maxBytes);
    ~FleetRecordParser();
    FleetRecordParser(const FleetRecordParser&) = delete;
    FleetRecordParser& operator=(const FleetRecordParser&) = delete;

    // False, with the reason in why, when the line is no report.
    bool parse(std::string_view paddedText, FleetRecord& record, std::string& why);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace OpenglCheck

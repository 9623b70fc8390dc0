// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "FleetRecord.h"

#include "RecordReader.h"
#include "RendererKey.h"

#include <simdjson.h>

#include <new>
#include <unordered_map>

namespace OpenglCheck {

// Parses one report, a line of JSON, into the keys a fleet is counted by, and maps those keys to
// names and back. simdjson reads the caller's buffer in place and may look past its end, so the
// text needs padding, which this assertion ties to the reader's. Vendor, device and system are
// composed in buffers that the next parse reuses, so a caller copies what it keeps before parsing
// again.
static_assert(RecordReader::padding >= simdjson::SIMDJSON_PADDING, "the reader must pad as simdjson reads");

namespace {

// Indexed by the value of FleetKey, so the order must be that of the enumerators. A name left out
// would not fail to compile but leave an empty name at the end.
constexpr std::array<std::string_view, fleetKeyCount> keyNames = {
    "situation", "cause", "outcome", "vendor",      "device", "driver",      "driver-version",
    "renderer",  "list",  "entry",   "application", "system", "probe-answer"};

// A missing field and one that is no string both give an empty view, so an odd field leaves its
// key empty and does not reject the report.
std::string_view stringAt(simdjson::dom::element element, std::string_view key)
{
    std::string_view value;
    if (element[key].get_string().get(value) != simdjson::SUCCESS)
        return {};
    return value;
}

// into may have been set even when this returns false, so use it only after true.
bool objectAt(simdjson::dom::element element, std::string_view key, simdjson::dom::element& into)
{
    return !element[key].get(into) && into.is_object();
}

} // namespace

std::string_view fleetKeyName(FleetKey key)
{
    return keyNames[size_t(key)];
}

// On false, key is left as it was.
bool fleetKeyOfName(std::string_view name, FleetKey& key)
{
    for (size_t i = 0; i < fleetKeyCount; ++i)
        if (keyNames[i] == name) {
            key = FleetKey(i);
            return true;
        }
    return false;
}

struct FleetRecordParser::Impl
{
    // Elements and strings taken from a parse point into this parser's buffers and last until its
    // next parse.
    simdjson::dom::parser parser;
    // Reports from before the report carried its normalised renderer: the few distinct renderers
    // of a fleet are normalised once each. Bounded, so that a hostile fleet of distinct renderers
    // costs time, not memory.
    std::unordered_map<std::string, std::string> normalised;
    std::string composed[2]; // "vendor name", "vendorId:deviceId"; "id version"
    std::string system;
};

FleetRecordParser::FleetRecordParser(size_t maxBytes) : m_impl(std::make_unique<Impl>())
{
    // The parser's buffers, once: a line larger than maxBytes never reaches it (the reader's bound).
    if (m_impl->parser.allocate(maxBytes, maxDepth) != simdjson::SUCCESS)
        throw std::bad_alloc();
}

FleetRecordParser::~FleetRecordParser() = default;

// Fails only for text that is no valid JSON, or that is no object with an integer schemaVersion.
// Past that point, missing parts just leave keys empty.
bool FleetRecordParser::parse(std::string_view paddedText, FleetRecord& record, std::string& why)
{
    simdjson::dom::element root;
    // The false tells simdjson not to copy the text into a padded buffer of its own, which is why
    // the caller must pad it.
    const auto error = m_impl->parser.parse(paddedText.data(), paddedText.size(), false).get(root);
    if (error) {
        why = simdjson::error_message(error);
        return false;
    }
    simdjson::dom::object report;
    int64_t schemaVersion = 0;
    // The version must be an integer, but its value is not compared with anything.
    if (root.get_object().get(report) || report["schemaVersion"].get_int64().get(schemaVersion)) {
        why = "not a report of opengl-check check --json (no schemaVersion)";
        return false;
    }
    // Clears what the previous line left, as callers reuse one record. After a failed parse the
    // record still holds the old values.
    record = FleetRecord();
    simdjson::dom::element fleet, conclusion, probe;
    const bool hasFleet = objectAt(root, "fleet", fleet);
    const bool hasConclusion = objectAt(root, "conclusion", conclusion);
    const bool hasProbe = objectAt(root, "probe", probe);
    auto& keys = record.keys;
    keys[size_t(FleetKey::Situation)] = hasConclusion ? stringAt(conclusion, "situation") : "";
    keys[size_t(FleetKey::Cause)] = stringAt(root, "cause");
    keys[size_t(FleetKey::Outcome)] = stringAt(root, "outcome");
    record.rawRenderer = hasProbe ? stringAt(probe, "renderer") : "";

    // The GPU that carries the context, where the report names it; else the boot GPU, else the
    // first one.
    simdjson::dom::element contextDevice;
    const bool hasContextDevice = objectAt(root, "contextDevice", contextDevice);
    const std::string_view contextGpu = hasContextDevice ? stringAt(contextDevice, "gpu") : "";
    simdjson::dom::array gpus;
    simdjson::dom::element chosen;
    bool haveGpu = false;
    if (!root["gpus"].get_array().get(gpus)) {
        for (simdjson::dom::element gpu : gpus) {
            if (!gpu.is_object())
                continue;
            bool boot = false;
            const bool isContext = !contextGpu.empty() && stringAt(gpu, "card") == contextGpu;
            const bool isBoot = !gpu["bootGpu"].get_bool().get(boot) && boot;
            // The first GPU is taken as a fallback. A later boot GPU replaces it only if the
            // report names no context GPU; a card that matches the context ends the search.
            if (!haveGpu || isContext || (isBoot && contextGpu.empty())) {
                chosen = gpu;
                haveGpu = true;
                if (isContext)
                    break;
            }
        }
    }
    std::string_view vendorId, deviceId, vendorName, driverVersion;
    if (haveGpu) {
        vendorId = stringAt(chosen, "vendorId");
        deviceId = stringAt(chosen, "deviceId");
        vendorName = stringAt(chosen, "vendor");
        keys[size_t(FleetKey::Driver)] = stringAt(chosen, "driver");
        driverVersion = stringAt(chosen, "driverVersion");
    } else if (hasContextDevice) {
        vendorId = stringAt(contextDevice, "vendorId");
        deviceId = stringAt(contextDevice, "deviceId");
        vendorName = stringAt(contextDevice, "vendor");
    }
    // Only the version falls back to the context device here; the driver key stays as the chosen
    // GPU gave it.
    if (driverVersion.empty() && hasContextDevice)
        driverVersion = stringAt(contextDevice, "driverVersion");
    keys[size_t(FleetKey::DriverVersion)] = driverVersion;
    std::string& vendor = m_impl->composed[0];
    vendor.assign(vendorId);
    // The id 1234 and the name Acme give "1234 Acme"; a name alone gets no leading space.
    if (!vendorName.empty())
        vendor.append(vendor.empty() ? "" : " ").append(vendorName);
    keys[size_t(FleetKey::Vendor)] = vendor;
    std::string& device = m_impl->composed[1];
    device.clear();
    // The colon stays if just one id is known, as in "1234:"; without either the key is empty.
    if (!vendorId.empty() || !deviceId.empty())
        device.append(vendorId).append(":").append(deviceId);
    keys[size_t(FleetKey::Device)] = device;

    simdjson::dom::element blockList;
    if (objectAt(root, "blockList", blockList))
        keys[size_t(FleetKey::Entry)] = stringAt(blockList, "matchedEntry");

    std::string_view renderer;
    if (hasFleet) {
        record.reportId = stringAt(fleet, "reportId");
        keys[size_t(FleetKey::Application)] = stringAt(fleet, "application");
        keys[size_t(FleetKey::ProbeAnswer)] = stringAt(fleet, "probeAnswer");
        keys[size_t(FleetKey::List)] = stringAt(fleet, "blockListSha256");
        renderer = stringAt(fleet, "renderer");
        const std::string_view osId = stringAt(fleet, "osId");
        const std::string_view osVersion = stringAt(fleet, "osVersionId");
        m_impl->system.assign(osId);
        if (!osVersion.empty())
            m_impl->system.append(" ").append(osVersion);
        keys[size_t(FleetKey::System)] = m_impl->system;
    } else if (hasProbe) {
        // An older report: whether its answer was fixed, its vendor says.
        keys[size_t(FleetKey::ProbeAnswer)] = stringAt(probe, "vendor") == "opengl-check" ? "fixed" : "real";
    }
    // Also applies when the report has a fleet object but no renderer in it.
    if (renderer.empty() && !record.rawRenderer.empty()) {
        auto found = m_impl->normalised.find(std::string(record.rawRenderer));
        if (found == m_impl->normalised.end()) {
            // Emptied before the insertion, never after it, because renderer is about to point
            // into the element that found refers to.
            if (m_impl->normalised.size() > 100000)
                m_impl->normalised.clear();
            found = m_impl->normalised
                        .emplace(std::string(record.rawRenderer), normalisedRenderer(record.rawRenderer))
                        .first;
        }
        renderer = found->second;
    }
    keys[size_t(FleetKey::Renderer)] = renderer;
    return true;
}

} // namespace OpenglCheck

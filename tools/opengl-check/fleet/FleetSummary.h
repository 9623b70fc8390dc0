// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "FleetRecord.h"
#include "ReportIdSet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace OpenglCheck {

// Counts reports by the values of some keys. Each report id counts once; a report without one
// (older reports) counts each time it comes.
class FleetSummary
{
public:
    // At most this many groups: the reports of any further one count in one "(other)" group, so a
    // hostile fleet of distinct values costs no more memory than this.
    static constexpr std::size_t maxGroups = 1 << 20;
    // Each value is cut at this many bytes in its group (renderers are far shorter).
    static constexpr std::size_t maxValueBytes = 512;

    // deferIds: keep each report's id with its group instead of judging it at once, so that a
    // summary made on another thread can be absorbed into one that judges them all (see absorb).
    explicit FleetSummary(std::vector<FleetKey> keys, bool deferIds = false);

    const std::vector<FleetKey>& keys() const { return m_keys; }

    // One parsed report.
    void add(const FleetRecord& record);
    // One group of a partial summary with the same keys (values in the order of keys(); a null
    // value is an empty optional).
    void addGroup(const std::vector<std::optional<std::string>>& values, std::uint64_t count);
    // The counters of a partial summary.
    void addCounts(std::uint64_t reports, std::uint64_t duplicates, std::uint64_t withoutId);
    // A summary with deferred ids, made of other files: each of its reports counts unless its id
    // has been counted here already.
    void absorb(FleetSummary&& part);
    void countSkipped() { ++m_skipped; }
    void addSkipped(std::uint64_t skipped) { m_skipped += skipped; }

    struct Group
    {
        std::vector<std::optional<std::string>> values; // in the order of keys()
        std::uint64_t count = 0;
    };
    // The groups, the largest first, then in the order of their values.
    std::vector<Group> groups() const;

    std::uint64_t reports() const { return m_reports; }
    std::uint64_t duplicates() const { return m_duplicates; }
    std::uint64_t withoutId() const { return m_withoutId; }
    std::uint64_t skipped() const { return m_skipped; }

private:
    struct Counted
    {
        std::uint64_t count = 0;
        std::vector<std::uint64_t> deferredIds; // with deferIds: the hashes of its reports' ids
    };
    Counted* count(const std::string& groupKey, std::uint64_t count);

    std::vector<FleetKey> m_keys;
    bool m_deferIds;
    std::unordered_map<std::string, Counted> m_groups; // encoded values -> reports
    ReportIdSet m_ids;
    std::string m_scratch;
    std::uint64_t m_reports = 0;
    std::uint64_t m_duplicates = 0;
    std::uint64_t m_withoutId = 0;
    std::uint64_t m_skipped = 0;
    std::uint64_t m_overflow = 0;
};

// The summary as one JSON object, one group a line: what --json prints and --merge reads.
std::string summaryJson(const FleetSummary& summary);
// The groups as CSV (RFC 4180), a header line first.
std::string summaryCsv(const FleetSummary& summary);

// Adds a partial summary (summaryJson's output, at most maxBytes) to the summary; false, with the
// reason, when it is none or its keys differ.
bool mergeSummaryFile(const std::string& path, FleetSummary& summary, std::string& error);

// A JSON string literal of the text.
std::string jsonString(std::string_view text);

} // namespace OpenglCheck

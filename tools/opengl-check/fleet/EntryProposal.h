// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace OpenglCheck {

// How the entries are chosen (docs/block-list.md, "Proposing entries").
enum class ProposalMethod {
    // Weighted set cover: the candidate that blocks the fewest other reports for each incident it
    // newly covers, first.
    WeightedCover,
    // The plain greedy baseline: the candidate that covers the most incidents not yet covered,
    // the fewest other reports blocked breaking a tie.
    MostIncidents,
};

// The longest entry proposed, in bytes: a real renderer's name is a fraction of it, and a longer
// run of an incident's words is no entry a maintainer would write.
constexpr std::size_t maxEntryBytes = 256;
// The longest incident read, in bytes: longer lines are no renderer and are skipped, so that a
// hostile incidents file costs no more than its real renderers would.
constexpr std::size_t maxIncidentBytes = 1024;

struct ProposalInput
{
    std::vector<std::string> incidents; // renderer strings of machines where the renderer misbehaved
    // The fleet: each distinct renderer of its reports, with the number of reports.
    std::vector<std::pair<std::string, std::uint64_t>> fleet;
    // Shorter candidates are not proposed (they match by accident; list lint warns below 3).
    std::size_t minEntryLength = 4;
};

struct ProposedEntry
{
    std::string text;
    std::vector<std::size_t> incidents; // indices into the distinct incidents it covers
    std::uint64_t blockedReports = 0;   // fleet reports whose renderer contains it
    std::uint64_t otherReports = 0;     // of them, those whose renderer is no incident's model's
    std::vector<std::size_t> renderers; // indices into fleet of the renderers it blocks
};

struct Proposal
{
    std::vector<std::string> incidents; // distinct, in the order of their first line
    std::vector<ProposedEntry> entries; // in the order chosen
    std::vector<std::size_t> uncovered; // incidents no candidate can cover
    std::uint64_t fleetReports = 0;
    std::uint64_t blockedReports = 0; // by all entries together
    // Of them, those whose renderer is no incident's, not even after normalisation: the same GPU
    // and driver in another version counts as the incident's.
    std::uint64_t otherReports = 0;
};

Proposal proposeEntries(const ProposalInput& input, ProposalMethod method);

} // namespace OpenglCheck

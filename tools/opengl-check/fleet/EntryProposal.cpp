// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "EntryProposal.h"

#include "RendererKey.h"

#include "BlockList_p.h"

#include <algorithm>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace OpenglCheck {

namespace {

// The longest candidate, in tokens: enough for any real renderer's full name.
constexpr std::size_t maxTokens = 32;
// The words of an incident that candidates start at, and the candidates of all incidents: the
// bounds that keep a hostile incidents file (one line of a million words) within memory. A real
// renderer has a dozen words; incidents past the bound are reported as not covered.
constexpr std::size_t maxStartTokens = 64;
constexpr std::size_t maxCandidates = std::size_t(1) << 21;
// And the bytes of all candidates together: with each at most maxEntryBytes, the count alone
// would still allow half a gigabyte of texts (and an automaton several times that).
constexpr std::size_t maxCandidateBytes = std::size_t(32) << 20;

struct CandidateTexts
{
    std::unordered_map<std::string, bool> texts; // text -> whether it holds a version number
    std::size_t bytes = 0;

    bool full() const { return texts.size() >= maxCandidates || bytes >= maxCandidateBytes; }
};

// Whether a list line of exactly this text reads back as this text and passes lint: no control
// character, no blank other than the space (no-break, thin, ideographic), no invisible format
// character, no run of blanks (the reader would make it one) and nothing at either end.
bool fitsAsEntry(std::string_view text)
{
    if (text.empty() || text.front() == ' ' || text.back() == ' ' ||
        text.find("  ") != std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f)
            return false;
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (byte == 0xc2 && (next == 0xa0 || (next >= 0x80 && next <= 0x9f)))
            return false; // no-break space, C1 controls
        if (byte == 0xe2 && next == 0x80 && third >= 0x80 && third <= 0xaf)
            return false; // U+2000..U+202F: the other blanks, zero widths, bidi controls
        if (byte == 0xe2 && next == 0x81 && third >= 0x9f && third <= 0xaf)
            return false; // U+205F..U+206F
        if ((byte == 0xe3 && next == 0x80 && third == 0x80) ||
            (byte == 0xef && next == 0xbb && third == 0xbf))
            return false; // ideographic space, byte order mark
    }
    return true;
}

// Every run of whole tokens (blank-separated words) of the renderer: "AMD", "AMD Radeon",
// "Radeon HD 3000", ...: the entries a maintainer would write, each a substring of it. Runs that
// end in the middle of a list (a comma) or on a word a version follows ("LLVM") are left out: a
// shorter run blocks what they block, and reads better. The value: whether a version number of
// the renderer stands in the run (in some renderer it comes from: false wins).
void addCandidates(std::string_view renderer, std::size_t minLength, CandidateTexts& into)
{
    const auto versions = rendererVersionSpans(renderer);
    std::vector<std::pair<std::size_t, std::size_t>> tokens; // start, end
    for (std::size_t pos = 0; pos < renderer.size();) {
        while (pos < renderer.size() && (renderer[pos] == ' ' || renderer[pos] == '\t'))
            ++pos;
        const std::size_t start = pos;
        while (pos < renderer.size() && renderer[pos] != ' ' && renderer[pos] != '\t')
            ++pos;
        if (pos > start)
            tokens.emplace_back(start, pos);
    }
    for (std::size_t first = 0; first < tokens.size() && first < maxStartTokens; ++first)
        for (std::size_t last = first; last < tokens.size() && last - first < maxTokens; ++last) {
            const std::string_view text =
                renderer.substr(tokens[first].first, tokens[last].second - tokens[first].first);
            if (text.size() > maxEntryBytes || into.full())
                break; // a longer run of the same start is longer still
            if (text.size() < minLength || !fitsAsEntry(text) || text.back() == ',' ||
                endsWithVersionWord(text))
                continue;
            const std::size_t start = tokens[first].first;
            const std::size_t end = tokens[last].second;
            const bool holdsVersion = std::any_of(versions.begin(), versions.end(), [&](const auto& span) {
                return span.first < end && span.second > start;
            });
            auto inserted = into.texts.emplace(text, holdsVersion);
            if (inserted.second)
                into.bytes += text.size();
            if (!holdsVersion)
                inserted.first->second = false;
        }
}

// Which candidates occur in each text: the library's automaton, so the cost is linear in the
// texts' length whatever the number of candidates.
std::vector<std::vector<std::uint32_t>> occurrences(const Norvane::BlockList::EntryAutomaton& automaton,
                                                    std::size_t candidateCount,
                                                    const std::vector<std::string_view>& texts)
{
    std::vector<std::vector<std::uint32_t>> inCandidate(candidateCount);
    std::vector<std::uint32_t> seen(candidateCount, std::uint32_t(-1));
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const QByteArray text = QByteArray::fromRawData(texts[t].data(), int(texts[t].size()));
        automaton.forEachIn(text, [&](int candidate) {
            if (seen[std::size_t(candidate)] == t)
                return;
            seen[std::size_t(candidate)] = std::uint32_t(t);
            inCandidate[std::size_t(candidate)].push_back(std::uint32_t(t));
        });
    }
    return inCandidate;
}

struct Candidate
{
    std::string text;
    std::vector<std::uint32_t> incidents;
    std::vector<std::uint32_t> renderers;
    std::uint64_t blocked = 0;
    std::uint64_t other = 0;
    bool versionFree = false; // holds no version number, so it outlives driver updates
};

// Which of two candidates of equal merit goes first: one without a version number (it outlives
// the next driver update), then the longer (the more of the model's name it spells, the less a
// future GPU of another name matches it by chance), then the first in byte order.
bool preferred(const Candidate& a, const Candidate& b)
{
    if (a.versionFree != b.versionFree)
        return a.versionFree;
    if (a.text.size() != b.text.size())
        return a.text.size() > b.text.size();
    return a.text < b.text;
}

} // namespace

Proposal proposeEntries(const ProposalInput& input, ProposalMethod method)
{
    Proposal proposal;
    std::unordered_map<std::string, std::size_t> incidentIndex;
    for (const std::string& incident : input.incidents)
        if (!incident.empty() && incidentIndex.emplace(incident, proposal.incidents.size()).second)
            proposal.incidents.push_back(incident);

    CandidateTexts candidateTexts;
    for (const std::string& incident : proposal.incidents)
        if (!candidateTexts.full())
            addCandidates(incident, input.minEntryLength, candidateTexts);
    const auto& texts = candidateTexts.texts;
    std::vector<Candidate> candidates;
    candidates.reserve(texts.size());
    QList<QByteArray> patterns;
    for (const auto& text : texts) {
        Candidate candidate;
        candidate.text = text.first;
        candidate.versionFree = !text.second;
        candidates.push_back(std::move(candidate));
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.text < b.text; });
    for (const Candidate& candidate : candidates)
        patterns.append(QByteArray(candidate.text.data(), int(candidate.text.size())));
    const Norvane::BlockList::EntryAutomaton automaton(patterns);

    std::vector<std::string_view> incidentTexts(proposal.incidents.begin(), proposal.incidents.end());
    // A fleet renderer that differs from an incident's only in its version numbers is the same
    // GPU on the same driver: blocking it is what the incident asks for, not collateral.
    std::unordered_set<std::string> incidentModels;
    for (const std::string& incident : proposal.incidents)
        incidentModels.insert(normalisedRenderer(incident));
    std::vector<std::string_view> fleetTexts;
    std::vector<bool> fleetIsIncident;
    for (const auto& renderer : input.fleet) {
        fleetTexts.emplace_back(renderer.first);
        fleetIsIncident.push_back(incidentModels.count(normalisedRenderer(renderer.first)) > 0);
        proposal.fleetReports += renderer.second;
    }
    auto covered = occurrences(automaton, candidates.size(), incidentTexts);
    auto blocked = occurrences(automaton, candidates.size(), fleetTexts);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        Candidate& candidate = candidates[c];
        candidate.incidents = std::move(covered[c]);
        candidate.renderers = std::move(blocked[c]);
        for (const std::uint32_t r : candidate.renderers) {
            candidate.blocked += input.fleet[r].second;
            if (!fleetIsIncident[r])
                candidate.other += input.fleet[r].second;
        }
    }

    // Greedy over a heap with lazy re-evaluation: a candidate's merit only worsens as the
    // incidents it covers get covered by others (its cost per new incident grows, its count of new
    // incidents shrinks), so the top of the heap, once re-evaluated and still on top, is the best.
    std::vector<bool> incidentCovered(proposal.incidents.size(), false);
    const auto newlyCovered = [&](const Candidate& candidate) {
        return std::size_t(std::count_if(candidate.incidents.begin(), candidate.incidents.end(),
                                         [&](std::uint32_t i) { return !incidentCovered[i]; }));
    };
    struct Merit
    {
        double costPerIncident;
        std::size_t incidents;
        std::size_t candidate;
    };
    const auto worse = [&](const Merit& a, const Merit& b) {
        // true when a ranks below b
        if (method == ProposalMethod::WeightedCover) {
            if (a.costPerIncident != b.costPerIncident)
                return a.costPerIncident > b.costPerIncident;
            if (a.incidents != b.incidents)
                return a.incidents < b.incidents;
        } else {
            if (a.incidents != b.incidents)
                return a.incidents < b.incidents;
            if (candidates[a.candidate].other != candidates[b.candidate].other)
                return candidates[a.candidate].other > candidates[b.candidate].other;
        }
        return preferred(candidates[b.candidate], candidates[a.candidate]);
    };
    const auto meritOf = [&](std::size_t c) {
        const std::size_t count = newlyCovered(candidates[c]);
        return Merit{count ? double(candidates[c].other) / double(count) : 0.0, count, c};
    };
    std::priority_queue<Merit, std::vector<Merit>, decltype(worse)> heap(worse);
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (!candidates[c].incidents.empty())
            heap.push(meritOf(c));
    std::vector<std::size_t> chosen;
    while (!heap.empty()) {
        const Merit top = heap.top();
        heap.pop();
        const Merit now = meritOf(top.candidate);
        if (now.incidents == 0)
            continue;
        if (!heap.empty() && worse(now, heap.top())) {
            heap.push(now);
            continue;
        }
        chosen.push_back(top.candidate);
        for (const std::uint32_t i : candidates[top.candidate].incidents)
            incidentCovered[i] = true;
    }

    // Reverse delete: an entry whose incidents the others cover all is dropped, the costliest
    // first.
    std::vector<std::size_t> coverCount(proposal.incidents.size(), 0);
    for (const std::size_t c : chosen)
        for (const std::uint32_t i : candidates[c].incidents)
            ++coverCount[i];
    std::vector<std::size_t> byCost = chosen;
    std::stable_sort(byCost.begin(), byCost.end(),
                     [&](std::size_t a, std::size_t b) { return candidates[a].other > candidates[b].other; });
    std::unordered_set<std::size_t> dropped;
    for (const std::size_t c : byCost) {
        const auto& incidents = candidates[c].incidents;
        if (std::all_of(incidents.begin(), incidents.end(),
                        [&](std::uint32_t i) { return coverCount[i] > 1; })) {
            dropped.insert(c);
            for (const std::uint32_t i : incidents)
                --coverCount[i];
        }
    }

    std::vector<bool> rendererBlocked(input.fleet.size(), false);
    for (const std::size_t c : chosen) {
        if (dropped.count(c))
            continue;
        const Candidate& candidate = candidates[c];
        ProposedEntry entry;
        entry.text = candidate.text;
        entry.incidents.assign(candidate.incidents.begin(), candidate.incidents.end());
        entry.blockedReports = candidate.blocked;
        entry.otherReports = candidate.other;
        entry.renderers.assign(candidate.renderers.begin(), candidate.renderers.end());
        std::sort(entry.renderers.begin(), entry.renderers.end(), [&](std::size_t a, std::size_t b) {
            return input.fleet[a].second != input.fleet[b].second
                       ? input.fleet[a].second > input.fleet[b].second
                       : a < b;
        });
        for (const std::size_t r : entry.renderers)
            if (!rendererBlocked[r]) {
                rendererBlocked[r] = true;
                proposal.blockedReports += input.fleet[r].second;
                if (!fleetIsIncident[r])
                    proposal.otherReports += input.fleet[r].second;
            }
        proposal.entries.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < proposal.incidents.size(); ++i)
        if (!incidentCovered[i])
            proposal.uncovered.push_back(i);
    return proposal;
}

} // namespace OpenglCheck

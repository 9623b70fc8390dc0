#include "BlockListRendererSubstrings_p.h"

#include <algorithm>
#include <utility>

namespace Norvane::App::detail {
namespace {

constexpr std::int32_t none = -1;

// A state of the automaton while it is built: its transitions in a small list (a state has few,
// at most one for each byte; the whole automaton has fewer than three for each text byte).
struct BuildState
{
    std::int32_t length = 0;  // the longest substring that leads here
    std::int32_t link = none; // the state of its longest suffix that leads elsewhere
    std::vector<std::pair<std::uint8_t, std::int32_t>> edges;

    std::int32_t target(std::uint8_t byte) const
    {
        for (const auto& edge : edges)
            if (edge.first == byte)
                return edge.second;
        return none;
    }
    void setTarget(std::uint8_t byte, std::int32_t to)
    {
        for (auto& edge : edges)
            if (edge.first == byte) {
                edge.second = to;
                return;
            }
        edges.emplace_back(byte, to);
    }
};

} // namespace

RendererSubstrings::RendererSubstrings(const QByteArray& text)
{
    // The classic on-line construction: each byte extends every suffix of the text read so far.
    std::vector<BuildState> states(1);
    states.reserve(size_t(2 * text.size() + 1));
    std::int32_t last = 0;
    for (const char c : text) {
        const auto byte = std::uint8_t(c);
        const auto current = std::int32_t(states.size());
        states.emplace_back();
        states[size_t(current)].length = states[size_t(last)].length + 1;
        std::int32_t p = last;
        while (p != none && states[size_t(p)].target(byte) == none) {
            states[size_t(p)].setTarget(byte, current);
            p = states[size_t(p)].link;
        }
        if (p == none) {
            states[size_t(current)].link = 0;
        } else {
            const std::int32_t q = states[size_t(p)].target(byte);
            if (states[size_t(p)].length + 1 == states[size_t(q)].length) {
                states[size_t(current)].link = q;
            } else {
                const auto clone = std::int32_t(states.size());
                BuildState copy = states[size_t(q)];
                copy.length = states[size_t(p)].length + 1;
                states.push_back(std::move(copy));
                while (p != none && states[size_t(p)].target(byte) == q) {
                    states[size_t(p)].setTarget(byte, clone);
                    p = states[size_t(p)].link;
                }
                states[size_t(q)].link = clone;
                states[size_t(current)].link = clone;
            }
        }
        last = current;
    }

    // Laid out flat, each state's transitions sorted, for the walks.
    m_firstEdge.reserve(states.size() + 1);
    for (BuildState& state : states) {
        std::sort(state.edges.begin(), state.edges.end());
        m_firstEdge.push_back(std::int32_t(m_edgeByte.size()));
        for (const auto& edge : state.edges) {
            m_edgeByte.push_back(edge.first);
            m_edgeTarget.push_back(edge.second);
        }
        state.edges = {};
    }
    m_firstEdge.push_back(std::int32_t(m_edgeByte.size()));
    std::fill(std::begin(m_startEdges), std::end(m_startEdges), none);
    for (std::int32_t e = m_firstEdge[0]; e < m_firstEdge[1]; ++e)
        m_startEdges[m_edgeByte[size_t(e)]] = m_edgeTarget[size_t(e)];
}

RendererSubstrings::State RendererSubstrings::step(State state, std::uint8_t byte) const
{
    if (state == 0)
        return m_startEdges[byte];
    if (lost(state))
        return state;
    const auto begin = m_edgeByte.begin() + m_firstEdge[size_t(state)];
    const auto end = m_edgeByte.begin() + m_firstEdge[size_t(state) + 1];
    const auto found = std::lower_bound(begin, end, byte);
    return found != end && *found == byte ? m_edgeTarget[size_t(found - m_edgeByte.begin())] : none;
}

bool RendererSubstrings::contains(const char* data, qsizetype size) const
{
    State state = start();
    for (qsizetype i = 0; i < size && !lost(state); ++i)
        state = step(state, std::uint8_t(data[i]));
    return !lost(state);
}

} // namespace Norvane::App::detail

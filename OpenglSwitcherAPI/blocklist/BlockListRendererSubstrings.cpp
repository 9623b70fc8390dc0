// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListRendererSubstrings_p.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Norvane::BlockList {
namespace {

constexpr std::int32_t none = -1;

// The automaton while it is built: each state's transitions are a list in one pool (a state has
// few, at most one for each byte, and the whole automaton fewer than three for each text byte),
// so the construction allocates a handful of times, not once for each state.
struct Builder
{
    struct State
    {
        std::int32_t length = 0;   // the longest substring that leads here
        std::int32_t link = none;  // the state of its longest suffix that leads elsewhere
        std::int32_t edges = none; // the first of its transitions in the pool
    };
    struct Edge
    {
        std::uint8_t byte;
        std::int32_t target;
        std::int32_t next;
    };

    std::vector<State> states;
    std::vector<Edge> pool;

    std::int32_t target(std::int32_t state, std::uint8_t byte) const
    {
        for (std::int32_t e = states[size_t(state)].edges; e != none; e = pool[size_t(e)].next)
            if (pool[size_t(e)].byte == byte)
                return pool[size_t(e)].target;
        return none;
    }
    void setTarget(std::int32_t state, std::uint8_t byte, std::int32_t to)
    {
        for (std::int32_t e = states[size_t(state)].edges; e != none; e = pool[size_t(e)].next)
            if (pool[size_t(e)].byte == byte) {
                pool[size_t(e)].target = to;
                return;
            }
        pool.push_back({byte, to, states[size_t(state)].edges});
        states[size_t(state)].edges = std::int32_t(pool.size() - 1);
    }
    std::int32_t cloneOf(std::int32_t state, std::int32_t length)
    {
        State clone = states[size_t(state)];
        clone.length = length;
        clone.edges = none;
        for (std::int32_t e = states[size_t(state)].edges; e != none; e = pool[size_t(e)].next) {
            pool.push_back({pool[size_t(e)].byte, pool[size_t(e)].target, clone.edges});
            clone.edges = std::int32_t(pool.size() - 1);
        }
        states.push_back(clone);
        return std::int32_t(states.size() - 1);
    }
};

} // namespace

RendererSubstrings::RendererSubstrings(const QByteArray& text)
{
    // The classic on-line construction: each byte extends every suffix of the text read so far.
    Builder builder;
    std::vector<Builder::State>& states = builder.states;
    states.reserve(size_t(2 * text.size() + 1));
    builder.pool.reserve(size_t(3 * text.size() + 1));
    states.emplace_back();
    std::int32_t last = 0;
    for (const char c : text) {
        const auto byte = std::uint8_t(c);
        const auto current = std::int32_t(states.size());
        states.emplace_back();
        states[size_t(current)].length = states[size_t(last)].length + 1;
        std::int32_t p = last;
        while (p != none && builder.target(p, byte) == none) {
            builder.setTarget(p, byte, current);
            p = states[size_t(p)].link;
        }
        if (p == none) {
            states[size_t(current)].link = 0;
        } else {
            const std::int32_t q = builder.target(p, byte);
            if (states[size_t(p)].length + 1 == states[size_t(q)].length) {
                states[size_t(current)].link = q;
            } else {
                const std::int32_t clone = builder.cloneOf(q, states[size_t(p)].length + 1);
                while (p != none && builder.target(p, byte) == q) {
                    builder.setTarget(p, byte, clone);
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
    m_edgeByte.reserve(builder.pool.size());
    m_edgeTarget.reserve(builder.pool.size());
    std::vector<std::pair<std::uint8_t, std::int32_t>> edges;
    for (const Builder::State& state : states) {
        edges.clear();
        for (std::int32_t e = state.edges; e != none; e = builder.pool[size_t(e)].next)
            edges.emplace_back(builder.pool[size_t(e)].byte, builder.pool[size_t(e)].target);
        std::sort(edges.begin(), edges.end());
        m_firstEdge.push_back(std::int32_t(m_edgeByte.size()));
        for (const auto& edge : edges) {
            m_edgeByte.push_back(edge.first);
            m_edgeTarget.push_back(edge.second);
        }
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

} // namespace Norvane::BlockList

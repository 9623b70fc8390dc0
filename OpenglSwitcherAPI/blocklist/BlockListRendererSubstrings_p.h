// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace Norvane::BlockList {

// Every substring of one text (a renderer's UTF-8), as a suffix automaton: built once in time and
// memory linear in the text's length, it then tells whether any string occurs in the text in
// time linear in that string's length, whatever the text's length. So matching a whole list costs
// the list plus the renderer, not the list times the renderer.
//
// A walk starts at start() and takes one byte at a time with step(); a state that is not lost()
// means that the bytes walked so far occur in the text.
class RendererSubstrings
{
public:
    using State = std::int32_t;

    explicit RendererSubstrings(const QByteArray& text);

    static constexpr State start() { return 0; }
    static constexpr bool lost(State state) { return state < 0; }

    // The state after one more byte; lost when the bytes walked, with this one, occur nowhere.
    // A lost state stays lost.
    State step(State state, std::uint8_t byte) const;

    // Whether the bytes occur in the text (the empty string always does).
    bool contains(const char* data, qsizetype size) const;

private:
    // The transitions of state s are m_edgeByte/m_edgeTarget[m_firstEdge[s] .. m_firstEdge[s + 1]),
    // in the order of their bytes; the start state's are also in a table of 256.
    std::vector<std::int32_t> m_firstEdge;
    std::vector<std::uint8_t> m_edgeByte;
    std::vector<std::int32_t> m_edgeTarget;
    std::int32_t m_startEdges[256];
};

} // namespace Norvane::BlockList

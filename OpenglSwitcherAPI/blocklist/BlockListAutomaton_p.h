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

#include "BlockList_p.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

namespace Norvane::BlockList {

// Finds, for any text, the strings of a set that occur in it, in time linear in the text's length:
// an Aho-Corasick automaton over the whole set. It is how the maintainers' tools find redundant
// entries, verdicts and case hints over a list of a million lines, where comparing every pair
// would never end. The nodes are laid out breadth first with the children of each node side by
// side, so that the walks along failure links stay in the cache.
class EntryAutomaton::Nodes
{
public:
    // patterns: distinct, non-empty; a pattern's index is its rank.
    explicit Nodes(const QList<QByteArray>& patterns);

    // The smallest index of a pattern that occurs in text and is not text itself; -1 when none.
    int firstContainedIn(const QByteArray& text) const;

    // The smallest index of a pattern that occurs in text, text itself included; -1 when none.
    int firstIn(const QByteArray& text) const;

    // Every index of a pattern that occurs in text, once for each place where it ends.
    template <typename OnPattern> void forEachIn(const QByteArray& text, OnPattern&& onPattern) const
    {
        std::int32_t node = 0;
        for (const char c : text) {
            node = step(node, std::uint8_t(c));
            for (std::int32_t out = m_pattern[size_t(node)] != none ? node : m_nextOutput[size_t(node)];
                 out != none; out = m_nextOutput[size_t(out)])
                onPattern(int(m_pattern[size_t(out)]));
        }
    }

private:
    static constexpr std::int32_t none = -1;

    std::int32_t child(std::int32_t node, std::uint8_t byte) const;
    std::int32_t step(std::int32_t node, std::uint8_t byte) const;

    // One entry per node, breadth first; node 0 is the root.
    std::vector<std::uint8_t> m_byte;       // the byte on the edge into the node
    std::vector<std::int32_t> m_firstChild; // the children are m_firstChild .. + m_childCount - 1,
    std::vector<std::int32_t> m_childCount; // in the order of their bytes
    std::vector<std::int32_t> m_depth;
    std::vector<std::int32_t> m_fail;        // the longest proper suffix that is a node
    std::vector<std::int32_t> m_pattern;     // the pattern that ends here, or none
    std::vector<std::int32_t> m_firstOutput; // smallest pattern that ends here or at a suffix of it
    std::vector<std::int32_t> m_nextOutput;  // the longest proper suffix that ends a pattern
    std::int32_t m_rootChildren[256];
};

} // namespace Norvane::BlockList

#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

// Finds, for any of a set of distinct byte strings, the other strings of the set that occur in it,
// in time linear in its length: an Aho-Corasick automaton over the whole set. It is how the lint
// finds redundant entries in a list of a million lines, where comparing every pair would never end.
class ContainedEntryFinder
{
public:
    // patterns: distinct, non-empty; a pattern's index is its rank.
    explicit ContainedEntryFinder(const QList<QByteArray>& patterns);

    // The smallest index of a pattern that occurs in text and is not text itself; -1 when none.
    int firstContainedIn(const QByteArray& text) const;

    // The smallest index of a pattern that occurs in text, text itself included; -1 when none.
    // For the check's verdict on a renderer: its first blocking entry.
    int firstIn(const QByteArray& text) const;

    // Every index of a pattern that occurs in text, once for each place where it ends.
    template <typename OnPattern> void forEachIn(const QByteArray& text, OnPattern&& onPattern) const
    {
        std::int32_t node = 0;
        for (const char c : text) {
            node = step(node, std::uint8_t(c));
            for (std::int32_t out = m_nodes[size_t(node)].pattern != none ? node : m_nodes[size_t(node)].nextOutput;
                 out != none; out = m_nodes[size_t(out)].nextOutput)
                onPattern(int(m_nodes[size_t(out)].pattern));
        }
    }

private:
    static constexpr std::int32_t none = -1;

    struct Node
    {
        std::int32_t firstChild = none;
        std::int32_t nextSibling = none;
        std::int32_t fail = 0;
        std::int32_t pattern = none;     // the pattern that ends here
        std::int32_t firstOutput = none; // smallest pattern that ends here or at a suffix of it
        std::int32_t nextOutput = none;  // the longest proper suffix that ends a pattern
        std::int32_t depth = 0;
        std::uint8_t byte = 0;
    };

    std::int32_t child(std::int32_t node, std::uint8_t byte) const;
    std::int32_t addChild(std::int32_t node, std::uint8_t byte);
    std::int32_t step(std::int32_t node, std::uint8_t byte) const;

    std::vector<Node> m_nodes;
    std::int32_t m_rootChildren[256];
};

/*
 * Builds a byte trie with failure links once, in the constructor, then answers each query by
 * walking a text through it one byte at a time. Nodes live in one vector and refer to each other
 * by index, with node 0 as the root. step() is the transition for both phases: the constructor
 * uses it to find failure links, the queries to advance. A pattern's index is also its rank, so
 * results are combined by taking the smallest.
 */
#include "ContainedEntryFinder.h"

#include <algorithm>

namespace {

std::int32_t smaller(std::int32_t a, std::int32_t b)
{
    // Negative means no pattern, so a plain minimum would let it win: smaller(-1, 7) must be 7.
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

ContainedEntryFinder::ContainedEntryFinder(const QList<QByteArray>& patterns)
{
    // The array has no initialiser of its own, and child() reads it from the first insertion on.
    std::fill(std::begin(m_rootChildren), std::end(m_rootChildren), none);
    m_nodes.emplace_back();
    for (int index = 0; index < patterns.size(); ++index) {
        std::int32_t node = 0;
        for (const char c : patterns.at(index)) {
            const std::int32_t next = child(node, std::uint8_t(c));
            node = next == none ? addChild(node, std::uint8_t(c)) : next;
        }
        m_nodes[size_t(node)].pattern = index;
    }

    // Breadth first, so that every failure link points at a node already done.
    std::vector<std::int32_t> queue;
    queue.reserve(m_nodes.size());
    // The root's children keep the default failure link 0. Computed as below, step(0, byte) would
    // return the child itself, a link that never gets shorter.
    for (std::int32_t c = m_nodes[0].firstChild; c != none; c = m_nodes[size_t(c)].nextSibling)
        queue.push_back(c);
    for (size_t head = 0; head < queue.size(); ++head) {
        const std::int32_t node = queue[head];
        // The references stay valid because no node is added from here on.
        Node& current = m_nodes[size_t(node)];
        const Node& fail = m_nodes[size_t(current.fail)];
        // With "bc" as pattern 0 and "abc" as pattern 1, the node for "abc" fails to "bc" and gets
        // firstOutput 0.
        current.firstOutput = smaller(current.pattern, fail.firstOutput);
        current.nextOutput = fail.pattern != none ? current.fail : fail.nextOutput;
        for (std::int32_t c = current.firstChild; c != none; c = m_nodes[size_t(c)].nextSibling) {
            // Starts from the parent's failure link, which is already final, as are the links of
            // the shallower nodes that step() may follow from there.
            m_nodes[size_t(c)].fail = step(m_nodes[size_t(node)].fail, m_nodes[size_t(c)].byte);
            queue.push_back(c);
        }
    }
}

std::int32_t ContainedEntryFinder::child(std::int32_t node, std::uint8_t byte) const
{
    if (node == 0)
        return m_rootChildren[byte];
    std::int32_t c = m_nodes[size_t(node)].firstChild;
    while (c != none && m_nodes[size_t(c)].byte != byte)
        c = m_nodes[size_t(c)].nextSibling;
    return c;
}

std::int32_t ContainedEntryFinder::addChild(std::int32_t node, std::uint8_t byte)
{
    const auto added = std::int32_t(m_nodes.size());
    Node fresh;
    fresh.byte = byte;
    fresh.depth = m_nodes[size_t(node)].depth + 1;
    fresh.nextSibling = m_nodes[size_t(node)].firstChild;
    // This may reallocate the vector, so nodes are reached by index here and no reference is held
    // across it.
    m_nodes.push_back(fresh);
    m_nodes[size_t(node)].firstChild = added;
    if (node == 0)
        m_rootChildren[byte] = added;
    return added;
}

// The automaton's transition: the longest suffix of (node's string + byte) that is in the trie.
std::int32_t ContainedEntryFinder::step(std::int32_t node, std::uint8_t byte) const
{
    for (;;) {
        const std::int32_t next = child(node, byte);
        if (next != none)
            return next;
        if (node == 0)
            return 0;
        // A failure link leads to a strictly shallower node, so the loop ends at the root at the
        // latest.
        node = m_nodes[size_t(node)].fail;
    }
}

int ContainedEntryFinder::firstContainedIn(const QByteArray& text) const
{
    std::int32_t found = none;
    std::int32_t node = 0;
    for (int i = 0; i < text.size(); ++i) {
        node = step(node, std::uint8_t(text.at(i)));
        // At the end the node may be text itself: only its proper suffixes count there.
        const bool isWholeText = i + 1 == text.size() && m_nodes[size_t(node)].depth == text.size();
        // If "abc" is searched and is itself a pattern, the last node has depth 3, equal to the
        // text's size. Its failure node then supplies the answer, covering "bc" and "c" but not
        // "abc".
        found = smaller(found, isWholeText ? m_nodes[size_t(m_nodes[size_t(node)].fail)].firstOutput
                                           : m_nodes[size_t(node)].firstOutput);
    }
    return found;
}

int ContainedEntryFinder::firstIn(const QByteArray& text) const
{
    std::int32_t found = none;
    std::int32_t node = 0;
    for (const char c : text) {
        node = step(node, std::uint8_t(c));
        found = smaller(found, m_nodes[size_t(node)].firstOutput);
    }
    return found;
}

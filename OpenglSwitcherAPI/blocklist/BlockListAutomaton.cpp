// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListAutomaton_p.h"

#include <algorithm>
#include <string_view>

namespace Norvane::BlockList {
namespace {

std::int32_t smaller(std::int32_t a, std::int32_t b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

// The trie as it is built: siblings in a list, the child added last first. Patterns are added in
// sorted order, so the child a pattern continues in is always the one added last.
struct TrieNode
{
    std::int32_t firstChild = -1;
    std::int32_t nextSibling = -1;
    std::int32_t pattern = -1;
    std::uint8_t byte = 0;
};

} // namespace

EntryAutomaton::Nodes::Nodes(const QList<QByteArray>& patterns)
{
    // Sorted in byte order, as the trie's children are ordered (string_view compares as unsigned
    // char). The first eight bytes, as a number, decide most comparisons without touching the
    // strings; a pattern holds no NUL, so the zeros that pad a short one sort it first, as it should.
    struct Key
    {
        std::uint64_t prefix;
        std::string_view text;
        int index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(patterns.size()));
    for (int index = 0; index < patterns.size(); ++index) {
        const QByteArray& pattern = patterns.at(index);
        std::uint64_t prefix = 0;
        for (int i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < pattern.size() ? std::uint8_t(pattern.at(i)) : 0u);
        keys.push_back({prefix, std::string_view(pattern.constData(), size_t(pattern.size())), index});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.text < b.text;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& key : keys)
        order.push_back(key.index);
    keys = std::vector<Key>();
    std::vector<TrieNode> trie(1);
    for (const int index : order) {
        std::int32_t node = 0;
        for (const char c : patterns.at(index)) {
            const std::int32_t last = trie[size_t(node)].firstChild;
            if (last != none && trie[size_t(last)].byte == std::uint8_t(c)) {
                node = last;
                continue;
            }
            TrieNode added;
            added.byte = std::uint8_t(c);
            added.nextSibling = last;
            trie[size_t(node)].firstChild = std::int32_t(trie.size());
            node = std::int32_t(trie.size());
            trie.push_back(added);
        }
        trie[size_t(node)].pattern = index;
    }

    // Breadth first, each node's children side by side in the order of their bytes.
    const size_t count = trie.size();
    m_byte.resize(count);
    m_firstChild.resize(count);
    m_childCount.resize(count);
    m_depth.resize(count);
    m_fail.assign(count, 0);
    m_pattern.resize(count);
    m_firstOutput.resize(count);
    m_nextOutput.assign(count, none);
    std::vector<std::int32_t> trieNodeOf{0};
    trieNodeOf.reserve(count);
    m_depth[0] = 0;
    std::vector<std::int32_t> children;
    for (size_t node = 0; node < trieNodeOf.size(); ++node) {
        const TrieNode& original = trie[size_t(trieNodeOf[node])];
        m_pattern[node] = original.pattern;
        children.clear();
        for (std::int32_t c = original.firstChild; c != none; c = trie[size_t(c)].nextSibling)
            children.push_back(c);
        m_firstChild[node] = std::int32_t(trieNodeOf.size());
        m_childCount[node] = std::int32_t(children.size());
        for (auto c = children.rbegin(); c != children.rend(); ++c) {
            const auto id = size_t(trieNodeOf.size());
            m_byte[id] = trie[size_t(*c)].byte;
            m_depth[id] = m_depth[node] + 1;
            trieNodeOf.push_back(*c);
        }
    }
    std::fill(std::begin(m_rootChildren), std::end(m_rootChildren), none);
    for (std::int32_t c = m_firstChild[0]; c < m_firstChild[0] + m_childCount[0]; ++c)
        m_rootChildren[m_byte[size_t(c)]] = c;

    // In breadth-first order every failure link points at a node already done.
    m_firstOutput[0] = none;
    for (size_t node = 1; node < count; ++node) {
        const std::int32_t fail = m_fail[node];
        m_firstOutput[node] = smaller(m_pattern[node], m_firstOutput[size_t(fail)]);
        m_nextOutput[node] = m_pattern[size_t(fail)] != none ? fail : m_nextOutput[size_t(fail)];
        for (std::int32_t c = m_firstChild[node]; c < m_firstChild[node] + m_childCount[node]; ++c)
            m_fail[size_t(c)] = step(fail, m_byte[size_t(c)]);
    }
}

std::int32_t EntryAutomaton::Nodes::child(std::int32_t node, std::uint8_t byte) const
{
    if (node == 0)
        return m_rootChildren[byte];
    const auto begin = m_byte.begin() + m_firstChild[size_t(node)];
    const auto end = begin + m_childCount[size_t(node)];
    const auto found = std::lower_bound(begin, end, byte);
    return found != end && *found == byte ? std::int32_t(found - m_byte.begin()) : none;
}

// The automaton's transition: the longest suffix of (node's string + byte) that is in the trie.
std::int32_t EntryAutomaton::Nodes::step(std::int32_t node, std::uint8_t byte) const
{
    for (;;) {
        const std::int32_t next = child(node, byte);
        if (next != none)
            return next;
        if (node == 0)
            return 0;
        node = m_fail[size_t(node)];
    }
}

int EntryAutomaton::Nodes::firstContainedIn(const QByteArray& text) const
{
    std::int32_t found = none;
    std::int32_t node = 0;
    for (int i = 0; i < text.size(); ++i) {
        node = step(node, std::uint8_t(text.at(i)));
        // At the end the node may be text itself: only its proper suffixes count there.
        const bool isWholeText = i + 1 == text.size() && m_depth[size_t(node)] == text.size();
        found = smaller(found, isWholeText ? m_firstOutput[size_t(m_fail[size_t(node)])]
                                           : m_firstOutput[size_t(node)]);
    }
    return found;
}

int EntryAutomaton::Nodes::firstIn(const QByteArray& text) const
{
    std::int32_t found = none;
    std::int32_t node = 0;
    for (const char c : text) {
        node = step(node, std::uint8_t(c));
        found = smaller(found, m_firstOutput[size_t(node)]);
    }
    return found;
}

EntryAutomaton::EntryAutomaton(const QList<QByteArray>& patterns) : m_nodes(std::make_unique<Nodes>(patterns))
{}

EntryAutomaton::~EntryAutomaton() = default;
EntryAutomaton::EntryAutomaton(EntryAutomaton&&) noexcept = default;
EntryAutomaton& EntryAutomaton::operator=(EntryAutomaton&&) noexcept = default;

int EntryAutomaton::firstIn(const QByteArray& text) const
{
    return m_nodes->firstIn(text);
}

int EntryAutomaton::firstContainedIn(const QByteArray& text) const
{
    return m_nodes->firstContainedIn(text);
}

void EntryAutomaton::forEachIn(const QByteArray& text, const std::function<void(int index)>& onPattern) const
{
    m_nodes->forEachIn(text, onPattern);
}

} // namespace Norvane::BlockList

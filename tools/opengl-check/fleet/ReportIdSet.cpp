// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ReportIdSet.h"

#include <functional>

namespace OpenglCheck {

std::uint64_t ReportIdSet::hashOf(std::string_view id)
{
    // libstdc++'s string hash is a 64-bit Murmur hash; 0 marks an empty slot.
    const std::uint64_t hash = std::hash<std::string_view>()(id);
    // An id that hashes to 0 shares the value 1, so it can never look like an empty slot.
    return hash == 0 ? 1 : hash;
}

// Probes linearly from the hash's low bits. The hash must not be 0, which would match an empty
// slot and be reported as already present.
bool ReportIdSet::insertHash(std::uint64_t hash)
{
    // At most half the slots are used, so a probe always meets an empty one: 1024 slots take 512
    // hashes, and the next insertion doubles them first.
    if ((m_size + 1) * 2 > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (m_slots[slot] == hash)
            return false;
        if (m_slots[slot] == 0) {
            m_slots[slot] = hash;
            ++m_size;
            return true;
        }
    }
}

void ReportIdSet::grow()
{
    // The size stays a power of two, which the masks rely on. Slots depend on the mask, so every
    // hash is placed anew; all are distinct, so no comparison is needed.
    std::vector<std::uint64_t> old(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const std::uint64_t hash : old) {
        if (hash == 0)
            continue;
        std::size_t slot = hash & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = hash;
    }
}

} // namespace OpenglCheck

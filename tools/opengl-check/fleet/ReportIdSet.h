// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace OpenglCheck {

// The report ids a summary has counted, as 64-bit hashes in one open-addressed table: 8 bytes a
// report, without a node or a string for each (four million reports fit in 64 MiB). Two ids that
// share a hash (about one pair in 10^12 for four million reports) count once.
class ReportIdSet
{
public:
    // Whether the id is new; it is then remembered.
    bool insert(std::string_view id) { return insertHash(hashOf(id)); }
    bool insertHash(std::uint64_t hash);
    // The id's hash, never 0.
    static std::uint64_t hashOf(std::string_view id);
    std::size_t size() const { return m_size; }

private:
    void grow();
    std::vector<std::uint64_t> m_slots; // 0: empty
    std::size_t m_size = 0;
};

} // namespace OpenglCheck

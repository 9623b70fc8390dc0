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

#include "FileDescriptor_p.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/socket.h>

namespace Norvane::BlockList {

// One address a host name resolved to.
struct ResolvedAddress
{
    sockaddr_storage address{};
    socklen_t length = 0;
};

// The lookup of one host name, on a thread of its own that nobody ever waits for: a resolver
// that never answers holds neither the check past its bound nor the process at its exit. The
// answer is handed over through this shared state, whose descriptor becomes readable when it is
// in; whoever stops caring simply lets go of it.
class HostNameLookup
{
public:
    // Starts the lookup. Returns null when no thread can be had, or when too many earlier lookups
    // still hang (each holds a thread and a descriptor; their number stays bounded).
    static std::shared_ptr<HostNameLookup> start(const std::string& host);

    HostNameLookup(const HostNameLookup&) = delete;
    HostNameLookup& operator=(const HostNameLookup&) = delete;

    // Readable once the answer is in; for poll().
    int readyDescriptor() const { return m_ready.get(); }
    bool answered() const;
    // The addresses, in the resolver's order; empty when the name was not found.
    std::vector<ResolvedAddress> addresses() const;

    // At most this many lookups may hang at once.
    static constexpr int maxPendingLookups = 8;

private:
    HostNameLookup();
    void answer(std::vector<ResolvedAddress> addresses);

    Norvane::detail::FileDescriptor m_ready;
    mutable std::mutex m_mutex;
    bool m_answered = false;
    std::vector<ResolvedAddress> m_addresses;
};

} // namespace Norvane::BlockList

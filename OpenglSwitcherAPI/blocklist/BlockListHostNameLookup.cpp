// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListHostNameLookup_p.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include <netdb.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Norvane::BlockList {
namespace {

std::vector<ResolvedAddress> systemLookup(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    std::vector<ResolvedAddress> addresses;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry && addresses.size() < 16; entry = entry->ai_next) {
        if ((entry->ai_family != AF_INET && entry->ai_family != AF_INET6) ||
            entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        ResolvedAddress address;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

// Lookups whose thread has not ended yet.
std::atomic<int> pendingLookups{0};

} // namespace

HostNameLookup::HostNameLookup() : m_ready(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

std::shared_ptr<HostNameLookup> HostNameLookup::start(const std::string& host)
{
    std::shared_ptr<HostNameLookup> lookup(new HostNameLookup);
    if (!lookup->m_ready.valid())
        return nullptr;
    if (pendingLookups.fetch_add(1) >= maxPendingLookups) {
        pendingLookups.fetch_sub(1);
        return nullptr;
    }
    try {
        // The thread owns a share of the state, so the descriptor it signals outlives it.
        std::thread([lookup, host] {
            // Not the name of the download's thread it would inherit: a lookup may outlive it.
            pthread_setname_np(pthread_self(), "norvane-lookup");
            std::vector<ResolvedAddress> addresses;
            try {
                addresses = systemLookup(host);
            } catch (...) {
                // A resolver that fails finds nothing.
            }
            lookup->answer(std::move(addresses));
            pendingLookups.fetch_sub(1);
        }).detach();
    } catch (const std::system_error&) {
        pendingLookups.fetch_sub(1);
        return nullptr;
    }
    return lookup;
}

bool HostNameLookup::answered() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answered;
}

std::vector<ResolvedAddress> HostNameLookup::addresses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_addresses;
}

void HostNameLookup::answer(std::vector<ResolvedAddress> addresses)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_addresses = std::move(addresses);
        m_answered = true;
    }
    const std::uint64_t one = 1;
    // An eventfd counter cannot overflow from one write; nothing to retry.
    [[maybe_unused]] const ssize_t written = ::write(m_ready.get(), &one, sizeof one);
}

} // namespace Norvane::BlockList

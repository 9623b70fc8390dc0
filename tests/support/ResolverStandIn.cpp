// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ResolverStandIn.h"

#include <chrono>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <netdb.h>

namespace ResolverStandIn {
namespace {

std::mutex ruleMutex;

Rule& installedRule()
{
    static Rule rule;
    return rule;
}

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

GetAddrInfo systemGetAddrInfo()
{
    static const auto system = reinterpret_cast<GetAddrInfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return system;
}

// A host that is an address literal needs no resolver.
bool isNumeric(const char* node)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const int result = systemGetAddrInfo()(node, nullptr, &hints, &found);
    if (result == 0)
        ::freeaddrinfo(found);
    return result == 0;
}

} // namespace

Rule setRule(Rule rule)
{
    std::lock_guard<std::mutex> lock(ruleMutex);
    std::swap(installedRule(), rule);
    return rule;
}

} // namespace ResolverStandIn

// Visible, against the project's hidden default, so that the dynamic linker binds the shared
// library's calls to it too.
extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                                  const addrinfo* hints, addrinfo** result)
{
    using namespace ResolverStandIn;
    if (!node || isNumeric(node))
        return systemGetAddrInfo()(node, service, hints, result);
    Rule rule;
    {
        std::lock_guard<std::mutex> lock(ruleMutex);
        rule = installedRule();
    }
    const Answer answer = rule ? rule(node) : Answer::notFound();
    switch (answer.kind) {
    case Answer::Kind::Addresses: {
        // Each made by the system, so that its freeaddrinfo() takes the chain back (it frees the
        // entries one by one); addresses of a family the caller did not ask for are left out.
        addrinfo numeric = hints ? *hints : addrinfo{};
        numeric.ai_flags |= AI_NUMERICHOST;
        addrinfo* first = nullptr;
        addrinfo** tail = &first;
        for (const std::string& address : answer.addresses) {
            addrinfo* found = nullptr;
            if (systemGetAddrInfo()(address.c_str(), service, &numeric, &found) != 0)
                continue;
            *tail = found;
            while (*tail)
                tail = &(*tail)->ai_next;
        }
        *result = first;
        return first ? 0 : EAI_NONAME;
    }
    case Answer::Kind::Never:
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    case Answer::Kind::NotFound:
        break;
    }
    return EAI_NONAME;
}

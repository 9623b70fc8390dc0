// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>
#include <vector>

// Answers the name lookups of the test program that links it, the shared library's own included:
// the program defines getaddrinfo(), which the dynamic linker binds ahead of the C library's for
// every caller in the process. So a test can have a resolver that never answers, or one that
// sends a made-up name to 127.0.0.1, without any seam in the library, and no lookup leaves the
// machine: without a rule, a numeric host goes to the system as before and every name is "not
// found".
namespace ResolverStandIn {

struct Answer
{
    enum class Kind {
        Addresses, // the name resolves to these addresses, in this order
        NotFound,  // EAI_NONAME
        Never,     // the lookup blocks for the rest of the process
    };
    Kind kind = Kind::NotFound;
    std::vector<std::string> addresses; // numeric, IPv4 or IPv6

    static Answer loopback() { return {Kind::Addresses, {"127.0.0.1"}}; }
    static Answer notFound() { return {Kind::NotFound, {}}; }
    static Answer never() { return {Kind::Never, {}}; }
    static Answer of(std::vector<std::string> addresses) { return {Kind::Addresses, std::move(addresses)}; }
};

using Rule = std::function<Answer(const std::string& host)>;

// Installs the rule for the lookups that start after it; an empty rule restores the default.
// Returns the rule it replaces.
Rule setRule(Rule rule);

// The rule while it lives.
class Scoped
{
public:
    explicit Scoped(Rule rule) : m_previous(setRule(std::move(rule))) {}
    ~Scoped() { setRule(std::move(m_previous)); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    Rule m_previous;
};

} // namespace ResolverStandIn

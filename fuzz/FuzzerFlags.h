// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

// A fuzzer's own defaults for libFuzzer's flags, set from its LLVMFuzzerInitialize (which libFuzzer
// calls before it reads its flags): the input length the fuzzer reads and a leak check it needs
// belong to the fuzzer, so that a plain run from its seeds is as fast as scripts/fuzz's, and no
// script keeps a table of them. A flag given on the command line wins (a longer -max_len only
// makes inputs whose tail the fuzzer does not read).

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace fuzzing {

// Appends each of flags ("-name=value") whose name the command line does not give.
inline void setDefaultFlags(int* argc, char*** argv, std::initializer_list<std::string> flags)
{
    static std::vector<std::string> added;
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    for (const std::string& flag : flags) {
        const std::string name = flag.substr(0, flag.find('=') + 1);
        bool given = false;
        for (int i = 1; i < *argc && !given; ++i)
            given = std::strncmp((*argv)[i], name.c_str(), name.size()) == 0;
        if (!given)
            added.push_back(flag);
    }
    // Only now: the vector of strings no longer grows, so the pointers into it stay.
    for (std::string& flag : added)
        arguments.push_back(flag.data());
    *argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    *argv = arguments.data();
}

// The flag that tells libFuzzer the longest input worth making for a fuzzer that reads at most
// maxBytes of each.
inline std::string maxLenFlag(std::size_t maxBytes)
{
    return "-max_len=" + std::to_string(maxBytes);
}

} // namespace fuzzing

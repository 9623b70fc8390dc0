// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The fuzzers' own driver for a build without libFuzzer (any compiler, and the sanitizer build):
// every file of the directories named on the command line, and every file named there, goes once
// through the fuzzer's LLVMFuzzerTestOneInput, so ctest replays the committed corpora. An input
// that breaks an invariant aborts, as under libFuzzer. A run that finds no input at all fails:
// a corpus that went missing must not pass as one that holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool readWhole(const fs::path& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path argument(argv[i]);
        std::error_code error;
        if (fs::is_directory(argument, error)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argument, error))
                if (entry.is_regular_file(error))
                    inputs.push_back(entry.path());
            if (error) {
                std::fprintf(stderr, "cannot list %s: %s\n", argv[i], error.message().c_str());
                return 1;
            }
        } else if (fs::is_regular_file(argument, error)) {
            inputs.push_back(argument);
        } else {
            std::fprintf(stderr, "no corpus directory or input file: %s\n", argv[i]);
            return 1;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY|INPUT...: no input found\n", argv[0]);
        return 1;
    }
    // In name order, so that a failing run names the same input every time.
    std::sort(inputs.begin(), inputs.end());
    std::vector<char> bytes;
    for (const fs::path& input : inputs) {
        if (!readWhole(input, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        std::fprintf(stderr, "input %s (%zu bytes)\n", input.c_str(), bytes.size());
        // A block of exactly the input's size (none for an empty one), as libFuzzer hands it over,
        // so that the sanitizers catch a read past its end.
        const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), copy.get());
        LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}

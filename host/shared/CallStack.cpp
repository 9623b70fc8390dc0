// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/CallStack.h>

#include <boost/stacktrace/stacktrace.hpp>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The stack is built where a check fails, on the GUI thread, before the host shows its dialog:
// it must cost microseconds. Reading debug information for file:line costs hundreds of
// milliseconds and tens of MiB, so the frames carry what the loaded modules already hold (names
// from the dynamic symbol table, offsets, the build-id) and a developer resolves the lines
// offline against the module's debug file.

namespace Norvane {
namespace {

struct Module
{
    ElfW(Addr) bias = 0;
    std::vector<std::pair<ElfW(Addr), ElfW(Addr)>> segments; // [begin, end) of each PT_LOAD
    std::string buildId;                                     // hex, empty when the module has none
};

std::string buildIdOf(const dl_phdr_info& info)
{
    static const char hex[] = "0123456789abcdef";
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const auto* at = reinterpret_cast<const unsigned char*>(info.dlpi_addr + header.p_vaddr);
        const unsigned char* const end = at + header.p_memsz;
        // Notes are 4-byte aligned in every module the toolchains write.
        const auto aligned = [](ElfW(Word) size) { return (size + 3) & ~ElfW(Word)(3); };
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* const name = at + sizeof note;
            const unsigned char* const desc = name + aligned(note.n_namesz);
            if (desc + note.n_descsz > end)
                break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                std::string id;
                for (ElfW(Word) k = 0; k < note.n_descsz; ++k) {
                    id += hex[desc[k] >> 4];
                    id += hex[desc[k] & 0xf];
                }
                return id;
            }
            at = desc + aligned(note.n_descsz);
        }
    }
    return std::string();
}

int collectModule(dl_phdr_info* info, size_t, void* data)
{
    Module module;
    module.bias = info->dlpi_addr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD)
            module.segments.emplace_back(info->dlpi_addr + header.p_vaddr,
                                         info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    module.buildId = buildIdOf(*info);
    static_cast<std::vector<Module>*>(data)->push_back(std::move(module));
    return 0;
}

const Module* moduleAt(const std::vector<Module>& modules, ElfW(Addr) address)
{
    for (const Module& module : modules)
        for (const auto& segment : module.segments)
            if (address >= segment.first && address < segment.second)
                return &module;
    return nullptr;
}

std::string demangled(const char* name)
{
    int status = 0;
    char* const text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !text)
        return name;
    std::string result(text);
    std::free(text);
    return result;
}

std::string hexNumber(std::uintptr_t value)
{
    char text[2 + 2 * sizeof value + 1];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, value);
    return text;
}

} // namespace

std::string GetCallStack()
{
    // Skip this function's own frame: the stack starts at its caller.
    const boost::stacktrace::stacktrace frames(1, static_cast<std::size_t>(-1));
    std::vector<Module> modules;
    dl_iterate_phdr(collectModule, &modules);

    std::string text;
    std::size_t number = 0;
    for (const boost::stacktrace::frame& frame : frames) {
        // A return address: the call that made the frame ends one byte before it, and the line
        // of that byte is the line of the call.
        const auto address = reinterpret_cast<std::uintptr_t>(frame.address()) - 1;
        char index[24];
        std::snprintf(index, sizeof index, "%2zu# ", number++);
        text += index;
        Dl_info symbol{};
        if (dladdr(reinterpret_cast<void*>(address), &symbol) && symbol.dli_sname)
            text += demangled(symbol.dli_sname) + " + " +
                    hexNumber(address - reinterpret_cast<std::uintptr_t>(symbol.dli_saddr));
        else
            text += "??";
        const Module* module = moduleAt(modules, address);
        if (symbol.dli_fname && *symbol.dli_fname)
            text += std::string(" in ") + symbol.dli_fname;
        if (module) {
            // Relative to the load bias: the address in the module's own file, which is what
            // addr2line and eu-addr2line take.
            text += " (" + hexNumber(address - module->bias);
            if (!module->buildId.empty())
                text += ", build-id " + module->buildId;
            text += ')';
        }
        text += '\n';
    }
    return text;
}

} // namespace Norvane

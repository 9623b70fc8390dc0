// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "RendererKey.h"

#include <array>

namespace OpenglCheck {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlnum(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters a version token may hold after its first digit: 15.0.6, 17.0.0git, 6.1.0-28-amd64,
// 23.1.0~rc2, 5.15.0+deb.
bool isVersionChar(char c)
{
    return isAlnum(c) || c == '.' || c == '-' || c == '+' || c == '~' || c == '_';
}

// How long the version token at pos is; 0 when none starts there.
size_t versionLength(std::string_view text, size_t pos)
{
    if (pos >= text.size() || !isDigit(text[pos]))
        return 0;
    size_t end = pos;
    while (end < text.size() && isVersionChar(text[end]))
        ++end;
    return end - pos;
}

// The words a version number follows in the drivers' renderer strings: "LLVM 15.0.6",
// "DRM 3.49", "Mesa 23.0.4", "Gallium 0.4 on", "Vulkan 1.3(", "D3D11-27.20.100.8681".
constexpr std::array<std::string_view, 7> versionWords = {"LLVM ",   "DRM ",   "Mesa ", "Gallium ",
                                                          "Vulkan ", "D3D11-", "D3D12-"};

// Whether a version word ends right before pos and starts a word of its own.
bool followsVersionWord(std::string_view text, size_t pos)
{
    for (const std::string_view word : versionWords) {
        if (pos < word.size() || text.substr(pos - word.size(), word.size()) != word)
            continue;
        const size_t start = pos - word.size();
        if (start == 0 || !isAlnum(text[start - 1]))
            return true;
    }
    return false;
}

// Whether pos starts an item of a parenthesised, comma-separated list: "(", or ", " inside one.
bool startsListItem(std::string_view text, size_t pos, int depth)
{
    if (depth == 0 || pos == 0)
        return false;
    if (text[pos - 1] == '(')
        return true;
    return pos >= 2 && text[pos - 1] == ' ' && text[pos - 2] == ',';
}

// A kernel release standing alone as such an item: "6.1.0-28-amd64", "5.10.0", "6.7.0-arch1";
// it holds a dot, and ends the item.
bool isReleaseItem(std::string_view text, size_t pos, size_t length)
{
    const std::string_view token = text.substr(pos, length);
    if (token.find('.') == std::string_view::npos)
        return false;
    const size_t end = pos + length;
    return end == text.size() || text[end] == ',' || text[end] == ')';
}

} // namespace

std::vector<std::pair<size_t, size_t>> rendererVersionSpans(std::string_view renderer)
{
    std::vector<std::pair<size_t, size_t>> spans;
    int depth = 0;
    size_t pos = 0;
    while (pos < renderer.size()) {
        const char c = renderer[pos];
        const size_t length = versionLength(renderer, pos);
        // A digit that continues a word (polaris10, GT2, 1060) is no version of its own.
        const bool wordStart = pos == 0 || !isAlnum(renderer[pos - 1]);
        if (length > 0 && wordStart &&
            (followsVersionWord(renderer, pos) ||
             (startsListItem(renderer, pos, depth) && isReleaseItem(renderer, pos, length)))) {
            spans.emplace_back(pos, pos + length);
            pos += length;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        ++pos;
    }
    return spans;
}

std::string normalisedRenderer(std::string_view renderer)
{
    std::string result;
    result.reserve(renderer.size());
    size_t pos = 0;
    for (const auto& span : rendererVersionSpans(renderer)) {
        result.append(renderer.substr(pos, span.first - pos));
        result += rendererVersionPlaceholder;
        pos = span.second;
    }
    result.append(renderer.substr(pos));
    return result;
}

bool endsWithVersionWord(std::string_view text)
{
    for (std::string_view word : versionWords) {
        if (word.back() == ' ')
            word.remove_suffix(1);
        if (text.size() >= word.size() && text.substr(text.size() - word.size()) == word &&
            (text.size() == word.size() || !isAlnum(text[text.size() - word.size() - 1])))
            return true;
    }
    return false;
}

} // namespace OpenglCheck

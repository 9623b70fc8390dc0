// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "GlVersionText_p.h"

#include <cctype>
#include <climits>

namespace Norvane::Ogl::detail {
namespace {

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The number of the digits from `at` on, saturated at INT_MAX: a driver's text is not trusted.
int numberAt(const std::string& text, std::size_t& at)
{
    long long value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
        value = value >= INT_MAX ? value : value * 10 + (text[at] - '0');
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

} // namespace

void parseGlVersion(const std::string& versionString, int& major, int& minor)
{
    for (std::size_t at = 0; at < versionString.size();) {
        if (!isDigit(versionString[at])) {
            ++at;
            continue;
        }
        const int first = numberAt(versionString, at);
        if (at + 1 < versionString.size() && versionString[at] == '.' && isDigit(versionString[at + 1])) {
            ++at;
            major = first;
            minor = numberAt(versionString, at);
            return;
        }
    }
}

} // namespace Norvane::Ogl::detail

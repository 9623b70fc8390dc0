// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Arbitrary bytes as a server's status line and headers, handed over line by line as libcurl hands
// them on: checking a line never reads past its bytes, a line is accepted only as an HTTP/1.x status
// line or a "name: value" header without control characters, and Content-Length values are taken
// only as numbers that agree.

#include "BlockListHttpHead_p.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace Norvane::BlockList;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isControl(char c)
{
    return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > std::size_t(httpResponseHeadMaxBytes))
        return 0;
    const QByteArray head(reinterpret_cast<const char*>(data), int(size));
    QList<QByteArray> lengths;
    bool statusLine = true;
    for (int at = 0; at < head.size();) {
        const int end = head.indexOf('\n', at);
        const int next = end < 0 ? head.size() : end + 1;
        // A copy of exactly the line, so that a read past it is caught.
        const QByteArray line = head.mid(at, next - at);
        at = next;
        const HeadLineFault fault = headLineFault(line.constData(), std::size_t(line.size()), statusLine);
        const QByteArray text = line.endsWith("\r\n") ? line.chopped(2)
                                : line.endsWith('\n') ? line.chopped(1)
                                                      : line;
        if (fault == HeadLineFault::None) {
            require(text.size() <= httpResponseHeadLineMaxBytes);
            require(!text.contains('\0') && !text.contains('\r'));
            require(statusLine || std::none_of(text.begin(), text.end(), isControl));
            if (statusLine)
                require(text.startsWith("HTTP/1.") && text.size() >= 12 && text[9] >= '1' && text[9] <= '9');
            else
                require(text.indexOf(':') > 0 && text[0] != ' ' && text[0] != '\t');
        }
        if (fault == HeadLineFault::TooLong)
            require(text.size() > httpResponseHeadLineMaxBytes);
        if (!statusLine)
            lengths.append(text.mid(text.indexOf(':') + 1).trimmed());
        statusLine = false;
    }
    if (contentLengthsAgree(lengths))
        for (const QByteArray& value : lengths)
            for (const QByteArray& item : value.split(',')) {
                const QByteArray number = item.trimmed();
                require(!number.isEmpty());
                require(
                    std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }));
            }
    return 0;
}

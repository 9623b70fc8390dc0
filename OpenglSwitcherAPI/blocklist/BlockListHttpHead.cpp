// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListHttpHead_p.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Norvane::BlockList {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// RFC 9110 token characters, the only ones a header name may hold.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c))
        return true;
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// HTTP/1.1 200 OK (the reason phrase may be empty, and so may the blank before it); status codes
// run from 100.
bool isStatusLine(const QByteArray& line)
{
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' ' ||
        (line.size() > 12 && line[12] != ' '))
        return false;
    for (int i = 9; i < 12; ++i)
        if (!isDigit(line[i]))
            return false;
    return line[9] != '0';
}

} // namespace

HeadLineFault headLineFault(const char* line, std::size_t size, bool statusLine)
{
    // Only a CR before the line feed ends the line with it; one at the very end is a bare CR.
    if (size > 0 && line[size - 1] == '\n') {
        --size;
        if (size > 0 && line[size - 1] == '\r')
            --size;
    }
    if (size > std::size_t(httpResponseHeadLineMaxBytes))
        return HeadLineFault::TooLong;
    const QByteArray text = QByteArray::fromRawData(line, int(size));
    // A NUL or a bare CR ends a line for some readers; the reason phrase is free text otherwise
    // (reports escape it), a header line holds no control characters.
    if (text.contains('\0') || text.contains('\r'))
        return HeadLineFault::Malformed;
    if (statusLine)
        return isStatusLine(text) ? HeadLineFault::None : HeadLineFault::Malformed;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return HeadLineFault::Malformed;
    // A line that starts with a blank continues the one before it (obsolete folding), which hides
    // headers from simple readers; a name with a blank before its colon is no name.
    const int colon = text.indexOf(':');
    if (colon <= 0)
        return HeadLineFault::Malformed;
    for (int i = 0; i < colon; ++i)
        if (!isTokenChar(text[i]))
            return HeadLineFault::Malformed;
    return HeadLineFault::None;
}

bool contentLengthsAgree(const QList<QByteArray>& values)
{
    QByteArray first;
    for (const QByteArray& value : values)
        for (const QByteArray& item : value.split(',')) {
            QByteArray number = item.trimmed();
            while (number.size() > 1 && number[0] == '0')
                number.remove(0, 1);
            if (number.isEmpty() || !std::all_of(number.begin(), number.end(), isDigit) ||
                (!first.isEmpty() && number != first))
                return false;
            first = number;
        }
    return true;
}

qint64 agreedContentLength(const QList<QByteArray>& values)
{
    if (values.isEmpty())
        return -1;
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 length = 0;
    for (const char c : values.first().split(',').first().trimmed()) {
        if (length > (largest - (c - '0')) / 10)
            return largest;
        length = length * 10 + (c - '0');
    }
    return length;
}

} // namespace Norvane::BlockList

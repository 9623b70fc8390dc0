// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListHttpHead_p.h"

#include <QList>

#include <cstring>
#include <limits>

namespace Norvane::App::detail {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// RFC 9110 token characters, the only ones a header name may hold.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

QByteArray trimmedBlanks(const char* begin, const char* end)
{
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return QByteArray(begin, int(end - begin));
}

bool parseStatusLine(const QByteArray& line, HttpResponseHead& head)
{
    // HTTP/1.1 200 OK (the reason phrase may be empty, and so may the blank before it)
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line[7] < '0' || line[7] > '9' || line[8] != ' ')
        return false;
    int status = 0;
    for (int i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        status = status * 10 + (line[i] - '0');
    }
    // Status codes run from 100; a smaller one is no status at all.
    if (status < 100 || (line.size() > 12 && line[12] != ' '))
        return false;
    head.status = status;
    head.reason = line.mid(13);
    return true;
}

// 1*DIGIT; a number past the largest qint64 saturates (it is over any bound anyway).
std::optional<qint64> parseLength(const QByteArray& value)
{
    if (value.isEmpty())
        return std::nullopt;
    qint64 length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (length > (std::numeric_limits<qint64>::max() - digit) / 10)
            length = std::numeric_limits<qint64>::max();
        else
            length = length * 10 + digit;
    }
    return length;
}

void append(QByteArray& list, const QByteArray& value)
{
    if (!list.isEmpty())
        list += ", ";
    list += value;
}

bool equalsIgnoringCase(const char* begin, const char* end, const char* name)
{
    const std::size_t length = std::strlen(name);
    return std::size_t(end - begin) == length && qstrnicmp(begin, name, uint(length)) == 0;
}

// One header line; false when it is not of the form "name: value".
bool parseHeaderLine(const char* begin, const char* end, HttpResponseHead& head)
{
    const char* colon = begin;
    while (colon < end && *colon != ':') {
        if (!isTokenChar(*colon))
            return false;
        ++colon;
    }
    if (colon == begin || colon == end)
        return false;
    const QByteArray value = trimmedBlanks(colon + 1, end);
    for (const char c : value)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    if (equalsIgnoringCase(begin, colon, "content-length")) {
        // Repeated, or as a list, the values must all agree: anything else is a framing attack.
        for (const QByteArray& item : value.split(',')) {
            const std::optional<qint64> length =
                parseLength(trimmedBlanks(item.constData(), item.constData() + item.size()));
            if (!length || (head.contentLength && *head.contentLength != *length))
                return false;
            head.contentLength = length;
        }
    } else if (equalsIgnoringCase(begin, colon, "content-encoding")) {
        append(head.contentEncoding, value);
    } else if (equalsIgnoringCase(begin, colon, "transfer-encoding")) {
        // Even an empty value says the body is framed some other way than by its length.
        append(head.transferEncoding, value.isEmpty() ? QByteArray("(empty)") : value);
    }
    return true;
}

} // namespace

HttpResponseHead parseHttpResponseHead(const char* data, int size)
{
    HttpResponseHead head;
    const char* const end = data + size;
    const char* line = data;
    bool first = true;
    while (line < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', std::size_t(end - line)));
        if (!lineEnd)
            lineEnd = end;
        const char* const next = lineEnd < end ? lineEnd + 1 : end;
        if (lineEnd > line && lineEnd[-1] == '\r')
            --lineEnd;
        if (lineEnd - line > httpResponseHeadLineMaxBytes) {
            head.fault = HttpResponseHead::Fault::TooLong;
            return head;
        }
        if (lineEnd == line) // the blank line that ends the head
            break;
        if (std::memchr(line, '\0', std::size_t(lineEnd - line)) ||
            std::memchr(line, '\r', std::size_t(lineEnd - line))) {
            head.fault = HttpResponseHead::Fault::Malformed;
            return head;
        }
        const bool ok = first ? parseStatusLine(QByteArray(line, int(lineEnd - line)), head)
                              // A line that starts with a blank continues the one before it
                              // (obsolete folding), which hides headers from simple readers.
                              : !isBlank(*line) && parseHeaderLine(line, lineEnd, head);
        if (!ok) {
            head.fault = HttpResponseHead::Fault::Malformed;
            return head;
        }
        first = false;
        line = next;
    }
    if (first)
        head.fault = HttpResponseHead::Fault::Malformed;
    return head;
}

} // namespace Norvane::App::detail

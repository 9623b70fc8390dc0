// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

#include <QByteArray>

#include <optional>

namespace Norvane::App::detail {

// The most a server may send before its body: the status line and every header line, up to and
// including the blank line that ends them. A longer head is refused unread.
constexpr int httpResponseHeadMaxBytes = 16 * 1024;
// The most one line of the head may hold.
constexpr int httpResponseHeadLineMaxBytes = 8 * 1024;

// What the status line and the headers of an HTTP/1.x answer say, as far as the download of the
// block list needs it.
struct HttpResponseHead
{
    enum class Fault {
        None,
        Malformed, // no HTTP/1.x status line, a header line that is not "name: value", obsolete
                   // line folding, control characters, or Content-Length values that disagree
        TooLong,   // a line longer than httpResponseHeadLineMaxBytes
    };

    Fault fault = Fault::None;
    int status = 0;
    QByteArray reason;
    std::optional<qint64> contentLength; // saturates at the largest qint64
    QByteArray contentEncoding;          // every Content-Encoding sent, joined by ", "
    QByteArray transferEncoding;         // every Transfer-Encoding sent, joined by ", "
};

// Reads a whole head, the blank line that ends it included. Stricter than curl's own reading on
// purpose: whatever a lenient reader could take for other framing is Malformed.
HttpResponseHead parseHttpResponseHead(const char* data, int size);

} // namespace Norvane::App::detail

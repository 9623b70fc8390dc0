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
#include <QList>

#include <cstddef>

namespace Norvane::BlockList {

// The most a server may send before its body: the status line and every header line, up to and
// including the blank line that ends them. A longer head is refused unread.
constexpr int httpResponseHeadMaxBytes = 16 * 1024;
// The most one line of the head may hold.
constexpr int httpResponseHeadLineMaxBytes = 8 * 1024;

enum class HeadLineFault {
    None,
    Malformed, // no HTTP/1.x status line with a status from 100, a header line that is not
               // "name: value", obsolete line folding, a NUL or bare CR, or control characters in
               // a header line
    TooLong,   // longer than httpResponseHeadLineMaxBytes
};

// One line of a head as libcurl hands it to the header callback, its line end included;
// statusLine for the first line of each answer. curl reads the values, but it reads leniently and
// passes on what a stricter reader on the way could frame otherwise: a folded line, a blank
// before the colon, a bare CR or a NUL inside a line, status 000. Those are refused here.
HeadLineFault headLineFault(const char* line, std::size_t size, bool statusLine);

// The Content-Length values of one answer as curl_easy_header() gives them: true when each is a
// number, or a list of numbers, and all of them agree. curl takes "+17" for 17 and the last of two
// values that disagree, which is exactly the ambiguity that request smuggling lives on.
bool contentLengthsAgree(const QList<QByteArray>& values);

// The length that values contentLengthsAgree() took agree on, std::numeric_limits<qint64>::max()
// for a larger one; -1 without values. curl's own reading (CURLINFO_CONTENT_LENGTH_DOWNLOAD_T) is
// no help at the head's end: from curl 8 on it is not there yet when the length passes
// CURLOPT_MAXFILESIZE, so a list announced too large would read as one without a length.
qint64 agreedContentLength(const QList<QByteArray>& values);

} // namespace Norvane::BlockList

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

namespace Norvane::BlockList {

// What the server has said so far, as far as it decides whether its answer is a whole list.
struct DevicesListAnswer
{
    int status = 0;                      // HTTP status; 0 before the status line has arrived
    std::optional<qint64> contentLength; // Content-Length, when the server sent one
    QByteArray contentEncoding;          // Content-Encoding as sent, empty when absent
    QByteArray transferEncoding;         // Transfer-Encoding as sent, empty when absent
    qint64 bodyBytes = 0;                // body bytes received so far
    bool complete = false;               // the reply has ended without a network error
};

enum class AnswerVerdict {
    Pending,       // nothing wrong yet; the body is still arriving
    Taken,         // a whole list
    Empty,         // a whole answer without a body: nothing to store
    NotOk,         // any status but 200 OK (206, 204 and other 2xx answers included)
    Coded,         // a Content-Encoding other than identity: not the bytes of a list
    TransferCoded, // any Transfer-Encoding: the body is not framed by its Content-Length alone
    NoLength,      // no Content-Length: nothing tells a cut body from a whole one
    TooLarge,      // announced or received more than the bound
    Incomplete,    // ended shorter (or longer) than its Content-Length
    NetworkError,  // the connection failed
    TimedOut,      // no whole answer within the bound of the wait
    HeadTooLarge,  // the status line and headers did not end within their bound
    Malformed,     // not an HTTP/1.x answer, or headers that contradict themselves
    InvalidServer, // the server address is unusable; no request was made
    Untrusted,     // TLS: the server's certificate is not trusted, or not the server's name's
};

// Judges an answer against the bound on its size. While the reply runs (complete false) the answer
// is Pending until it can no longer be a list; any other verdict then lets the download stop at
// once. Once complete, the answer is Taken only as a 200 OK in the identity content coding,
// without any transfer coding, whose body is exactly as long as its Content-Length and no longer
// than maxBytes.
AnswerVerdict judgeDevicesListAnswer(const DevicesListAnswer& answer, qint64 maxBytes);

// "taken", "not a 200 answer", ...: for reports.
const char* answerVerdictName(AnswerVerdict verdict);

} // namespace Norvane::BlockList

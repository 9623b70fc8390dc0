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

#include "BlockListAnswer_p.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <string>

namespace Norvane::App::detail {

// Where one GET goes, taken apart once from the list's URL.
struct HttpGetTarget
{
    std::string host; // a name or an IP literal (IPv6 without brackets)
    std::uint16_t port = 80;
    QByteArray hostHeader; // the Host header's value
    QByteArray path;       // the request target, percent-encoded
};

// What one download did. The payload is empty unless the verdict is Taken.
struct DevicesListDownload
{
    QByteArray payload;
    AnswerVerdict verdict = AnswerVerdict::NetworkError;
    int status = 0;           // HTTP status, 0 when none arrived
    QString reasonPhrase;     // the server's words after the status, as it sent them
    qint64 bytesReceived = 0; // body bytes that arrived before the download ended
    QString errorString;      // what went wrong on the way, as a person reads it
};

// The GET of the block list, blocking, for a worker thread: plain HTTP/1.1 on a non-blocking
// socket, each wait a poll() that ends at the deadline or as soon as wakeDescriptor becomes
// readable (the caller's way of stopping it at once; the socket is closed before it returns).
// A host name is looked up by HostNameLookup, whose thread is never waited for past the
// deadline. The status line and headers are bounded (httpResponseHeadMaxBytes), the body by
// maxBytes; the answer is judged by judgeDevicesListAnswer as it arrives, and the download stops
// as soon as it can no longer be a list. No redirect is followed, nothing is sent but the GET.
DevicesListDownload httpGetDevicesList(const HttpGetTarget& target, qint64 maxBytes,
                                       std::chrono::steady_clock::time_point deadline, int wakeDescriptor);

} // namespace Norvane::App::detail

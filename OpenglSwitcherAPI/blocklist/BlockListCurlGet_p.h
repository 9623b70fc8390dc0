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
#include "BlockListProxyRoute_p.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Norvane::BlockList {

// Where one GET goes, taken apart once from the list's URL.
struct HttpGetTarget
{
    QByteArray url;          // what curl fetches: scheme, host, port and path, without user info
    QString host;            // the host as the URL names it, for messages (IPv6 without brackets)
    QByteArray lookupName;   // the host as the resolver is asked for it (IDN in ASCII)
    bool hostIsName = false; // not an address literal: it is looked up, and its addresses raced
    bool tls = false;        // https://
    // The user info of the URL, sent only over TLS: over plain HTTP anyone could read it.
    QByteArray user;
    QByteArray password;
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
    DownloadRoute route;      // direct, or through which proxy
    bool tls = false;         // the server was asked for over TLS
};

// Milliseconds left until the moment, rounded up so that a wait never ends before it.
int millisecondsUntil(std::chrono::steady_clock::time_point moment);

// Lets another thread stop a GET at once: the GET attaches its curl multi handle while it runs,
// and a stop wakes that handle's wait.
class DownloadStop
{
public:
    // Any thread. The GET returns (TimedOut) within milliseconds.
    void request();
    bool requested() const;

    // The GET's own side.
    void attach(void* multi);
    void detach();

private:
    mutable std::mutex m_mutex;
    void* m_multi = nullptr;
    bool m_requested = false;
};

// The GET of the block list on libcurl, blocking, for a worker thread, ended by the deadline or by
// the stop. Every address of the server's name is tried, each next one 250 ms after the one before
// it, as long as none has connected. A host name is looked up by HostNameLookup, whose thread is
// never waited for past the deadline; a proxy's name by curl's resolver, left behind the same way
// (CURLOPT_QUICK_EXIT). The status line and headers are bounded
// (httpResponseHeadMaxBytes), the body by maxBytes; the answer is judged by
// judgeDevicesListAnswer as it arrives, and the download stops as soon as it can no longer be a
// list. No redirect is followed, nothing is decoded, and the request carries only Host,
// Accept-Encoding: identity and Connection: close.
DevicesListDownload curlGetDevicesList(const HttpGetTarget& target, const ProxyRoute& proxy, qint64 maxBytes,
                                       std::chrono::steady_clock::time_point deadline, DownloadStop& stop);

} // namespace Norvane::BlockList

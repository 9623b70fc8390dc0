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

#include "BlockListCurlGet_p.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <sys/types.h>

namespace Norvane::BlockList {

// How long the check waits for the download server, counted from the start of the download: 2000 ms
// (the suite's builds may shorten it, host/shared/TestableBound_p.h).
std::chrono::milliseconds devicesListDownloadBound();

// http://download.norvane.com/dl/support/DevicesList, or the same path on the server that
// NORVANE_DOWNLOAD_SERVER names (a base URL such as http://127.0.0.1:8123 or
// https://lists.example.com) for staging, vendors and tests.
QUrl devicesListUrl();

// The server's base URL in use: NORVANE_DOWNLOAD_SERVER when set, else the built-in one.
QString downloadServerBase();

// A URL or server value as it may be shown: a password in it becomes "***". Works on any text,
// also on one that does not parse as a URL.
QString withPasswordMasked(const QString& url);

// The list URL as reports show it: masked, and spelled as the server value was, also when that
// value is invalid.
QString devicesListUrlForReports();

// Takes the list's URL apart for the GET. Returns false, with the reason, when it is not an
// http:// or https:// URL with a host, a port from 1 to 65535 and no query or fragment; no request
// is then made.
bool httpGetTargetOf(const QUrl& url, HttpGetTarget& target, QString& invalidReason);

struct DevicesListFetchState;

// One download of the list, begun at construction on a worker thread of its own and bounded by
// devicesListDownloadBound() from that moment. The worker first asks Qt which proxy the URL
// goes through, then runs the GET on libcurl. A host may begin it early and collect it later:
// the wait in collect() is only for what is left of the bound.
class DevicesListFetch
{
public:
    DevicesListFetch(const QUrl& url, qint64 maxBytes);
    // A download within another one's bound (`deadline`) that goes on past Qt's proxy query only
    // where Qt now answers another route than `unlessRoute`; otherwise it ends at once with
    // routeUnchanged().
    DevicesListFetch(const QUrl& url, qint64 maxBytes, std::chrono::steady_clock::time_point deadline,
                     const ProxyRoute& unlessRoute);
    // Stops a download still running, at once, and waits the few milliseconds its worker needs to
    // close its sockets. A host-name lookup or a proxy query still running is left to itself, and
    // so is everything in a process forked after the download began: its worker is the parent's.
    ~DevicesListFetch();
    DevicesListFetch(const DevicesListFetch&) = delete;
    DevicesListFetch& operator=(const DevicesListFetch&) = delete;

    // Waits until the download ends or its bound passes, on a thread with an event loop in a
    // nested QEventLoop (the thread's other events keep coming), then stops it and hands over
    // what it got. Call once.
    DevicesListDownload collect();

    // False in a process forked after the download began: its worker runs in the parent only.
    bool startedInThisProcess() const;

    std::chrono::steady_clock::time_point deadline() const { return m_deadline; }
    // The route Qt's proxy query gave the worker; none while it has not answered (or for a URL
    // that was never asked for).
    std::optional<ProxyRoute> proxyRoute() const;
    // True once the worker found that Qt answers the route it was told to leave alone.
    bool routeUnchanged() const;

    // For the process's end: stops the download and waits for its worker's thread to end, also
    // while it is in Qt's proxy query, whose globals are about to be destroyed.
    void stopAtExit();

private:
    void begin(const QUrl& url, qint64 maxBytes, std::optional<ProxyRoute> unlessRoute);
    enum class WaitInProxyQuery { No, Yes };
    void stop(WaitInProxyQuery proxyQuery = WaitInProxyQuery::No);
    void joinOrLeaveWorker();

    std::shared_ptr<DevicesListFetchState> m_state; // shared with the worker
    std::thread m_worker;
    std::chrono::steady_clock::time_point m_deadline;
    pid_t m_process; // the process whose worker runs the download
};

// Until noLongerStopAtProcessEnd() or its destruction, the end of the process on the calling
// thread, when that is the main thread, stops the download and waits for its worker
// (stopAtExit()) before exit() destroys anything the worker uses. A download that waits for its
// check, and the one a check waits for, are held so.
void stopAtProcessEnd(DevicesListFetch& fetch);
void noLongerStopAtProcessEnd(DevicesListFetch& fetch);

// Downloads the list and waits for it: a DevicesListFetch begun and collected at once.
DevicesListDownload downloadDevicesList(const QUrl& url, qint64 maxBytes);

} // namespace Norvane::BlockList

#pragma once

#include <QByteArray>
#include <QUrl>

namespace Norvane::App::detail {

// How long the check waits for the download server, in milliseconds.
constexpr int devicesListDownloadTimeoutMs = 2000;

// http://download.norvane.com/dl/support/DevicesList, or the same path on the server that
// NORVANE_DOWNLOAD_SERVER names (a base URL such as http://127.0.0.1:8123) for staging and tests.
QUrl devicesListUrl();

// The server's base URL in use: NORVANE_DOWNLOAD_SERVER when set, else the built-in one.
QString downloadServerBase();

// GETs the URL in a nested event loop that ends when the reply finishes; a coarse 2000 ms timer
// closes a reply that is still running. Returns the body of a 2xx answer, and an empty payload
// for every other outcome: an HTTP error or redirect, a network failure, the timeout, a body
// shorter than its Content-Length.
QByteArray downloadDevicesList(const QUrl& url);

} // namespace Norvane::App::detail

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
#include <QNetworkReply>
#include <QString>
#include <QUrl>

namespace Norvane::App::detail {

// How long the check waits for the download server, in milliseconds.
constexpr int devicesListDownloadTimeoutMs = 2000;

// http://download.norvane.com/dl/support/DevicesList, or the same path on the server that
// NORVANE_DOWNLOAD_SERVER names (a base URL such as http://127.0.0.1:8123) for staging and tests.
QUrl devicesListUrl();

// The server's base URL in use: NORVANE_DOWNLOAD_SERVER when set, else the built-in one.
QString downloadServerBase();

// What one download did. The payload is empty unless the verdict is Taken.
struct DevicesListDownload
{
    QByteArray payload;
    AnswerVerdict verdict = AnswerVerdict::NetworkError;
    int status = 0;           // HTTP status, 0 when none arrived
    QString reasonPhrase;     // the server's words after the status, as it sent them
    qint64 bytesReceived = 0; // body bytes that arrived before the download ended
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString errorString;
};

// GETs the URL in the identity coding, in a nested event loop that ends when the reply finishes; a
// coarse 2000 ms timer closes a reply that is still running. The download stops as soon as the
// answer can no longer be a list (judgeDevicesListAnswer), so an endless or oversized body costs
// at most maxBytes of memory.
DevicesListDownload downloadDevicesList(const QUrl& url, qint64 maxBytes);

} // namespace Norvane::App::detail

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "OsRelease.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

namespace OpenglCheck {

// What makes a report fit to be collected with many others (`opengl-check fleet`): who it is
// for, whether it can be counted once, and the keys it is grouped by.
struct FleetFacts
{
    QString reportId;              // random, one for each report: a report sent twice counts once
    QString application;           // ORGANIZATION/NAME the check ran as
    bool applicationGiven = false; // by --app, not the tool's own
    bool probeFixed = false;       // --probe-version or --probe-renderer answered, not the driver
    QString listSha256;            // of the list file the check read; empty when none was read
    QDateTime listStoredAt;        // when that file was last written, UTC
    OsRelease osRelease;
    QString displayFailure; // a stable key, when the display failed the run
    bool shared = false;    // --share: what is private has been taken out
};

// A version 4 UUID from the system's random source.
QString newReportId();

// The SHA-256 of the list file (hex) and when it was stored, read within the check's own bound
// and only from a regular file; nothing when it cannot be read so.
void fillListIdentity(FleetFacts& facts, const QString& listPath);

// The key of a display failure, from Qt's message about it: "x11-cannot-connect",
// "wayland-cannot-connect", "platform-cannot-start", or "not-answering".
QString displayFailureKey(bool notAnswering, const QString& reason);

// The report's "fleet" object; renderer: the probe's, empty without one.
QJsonObject fleetJson(const FleetFacts& facts, const std::optional<std::string>& renderer);

} // namespace OpenglCheck

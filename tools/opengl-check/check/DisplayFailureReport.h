// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "CheckRun.h"

#include <OpenglSwitcherAPI/OpenglTypes.h>

#include <QByteArray>
#include <QString>

namespace OpenglCheck {

// The --json report of a check whose display could not be had (it could not be opened, or did
// not answer): what the machine and the environment show, no probe, and the reason as the run's
// error, so that a pipeline collecting reports gets one from exactly the machines that need help.
// It asks Qt for nothing that needs a QApplication, so it may be made while the main thread is
// stuck inside the platform plugin.
// What a check run owes its reader when the display fails it before its arguments are parsed: a
// next step, or with --json the report, with what the arguments asked for. Read from the raw
// arguments, as Qt's own are, since the display is opened before the check's command line is parsed.
struct DisplayFailureRequest
{
    bool check = false; // the check command, which owes a report or a next step
    bool json = false;
    bool noTry = false;
    bool share = false; // --share: the report leaves out what is private
    bool probeFixed = false;
    QString app; // --app's value, as given
    Norvane::App::InitializationStrategy strategy = Norvane::App::Tolerant;
};

// The run that the display failed, with the facts that need no display.
CheckRun displayFailureRun(DisplayFailure failure, const QString& reason,
                           const DisplayFailureRequest& request);
// Its report, shared or whole as the request asks.
QByteArray displayFailureReport(const CheckRun& run, const DisplayFailureRequest& request);

} // namespace OpenglCheck

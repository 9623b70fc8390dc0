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
CheckRun displayFailureRun(DisplayFailure failure, const QString& reason,
                           Norvane::App::InitializationStrategy strategy);
QByteArray displayFailureReport(const CheckRun& run);

} // namespace OpenglCheck

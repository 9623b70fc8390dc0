// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "DisplayFailureReport.h"

#include "ApplicationName.h"
#include "SharedReport.h"

#include "BlockList_p.h"

#include <QJsonDocument>

namespace OpenglCheck {

// Gathers everything up front, so that displayFailureReport only has to turn the run into JSON.
// The reason is stored twice, as the probe's error and as the run's.
CheckRun displayFailureRun(DisplayFailure failure, const QString& reason,
                           const DisplayFailureRequest& request)
{
    CheckRun run;
    run.options.strategy = request.strategy;
    run.time = QDateTime::currentDateTimeUtc();
    run.fleet.reportId = newReportId();
    // The arguments are not parsed yet: an --app value counts only as the check would take it.
    run.fleet.applicationGiven = !request.app.isEmpty() && applicationNameProblem(request.app).isEmpty();
    run.fleet.application = run.fleet.applicationGiven ? request.app : QStringLiteral("Norvane/opengl-check");
    run.fleet.probeFixed = request.probeFixed;
    run.fleet.osRelease = readOsRelease();
    // With None the key stays empty, which fleetJson writes as null. NoAnswer gives
    // "not-answering" whatever the reason says; otherwise the key is picked from the reason's
    // text.
    if (failure != DisplayFailure::None)
        run.fleet.displayFailure = displayFailureKey(failure == DisplayFailure::NoAnswer, reason);
    run.system = collectSystemFactsWithoutGui();
    run.sysfsRoot = sysfsRoot();
    run.sysfsRootFromEnvironment = sysfsRootFromEnvironment();
    run.gpus = readGpus(run.sysfsRoot);
    run.session = collectSessionFacts();
    // When only OPENGL_CHECK_SYSFS_ROOT is set, devRoot() is empty and the nodes stay unknown, so
    // the GPUs of that tree are not paired with this machine's nodes.
    run.devices = readDeviceNodes(devRoot());
    run.serverBase = Norvane::BlockList::downloadServer();
    run.probeError = reason.toStdString();
    run.passed = false;
    run.error = reason.toStdString();
    run.displayFailure = failure;
    return run;
}

QByteArray displayFailureReport(const CheckRun& run, const DisplayFailureRequest& request)
{
    // Sharing works on the finished JSON; the run itself keeps its private values.
    const QJsonObject report = toJson(run);
    return QJsonDocument(request.share ? sharedReport(report, privateNamesOfThisMachine()) : report)
        .toJson(QJsonDocument::Indented);
}

} // namespace OpenglCheck

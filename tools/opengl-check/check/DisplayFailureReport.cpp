// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "DisplayFailureReport.h"

#include "BlockList_p.h"

#include <QJsonDocument>

namespace OpenglCheck {

CheckRun displayFailureRun(DisplayFailure failure, const QString& reason,
                           Norvane::App::InitializationStrategy strategy)
{
    CheckRun run;
    run.options.strategy = strategy;
    run.time = QDateTime::currentDateTimeUtc();
    run.system = collectSystemFactsWithoutGui();
    run.sysfsRoot = sysfsRoot();
    run.sysfsRootFromEnvironment = sysfsRootFromEnvironment();
    run.gpus = readGpus(run.sysfsRoot);
    run.session = collectSessionFacts();
    run.devices = readDeviceNodes(devRoot());
    run.serverBase = Norvane::BlockList::downloadServer();
    run.probeError = reason.toStdString();
    run.passed = false;
    run.error = reason.toStdString();
    run.displayFailure = failure;
    return run;
}

QByteArray displayFailureReport(const CheckRun& run)
{
    return QJsonDocument(toJson(run)).toJson(QJsonDocument::Indented);
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "RunConclusion.h"

#include "TrialRunner.h"

#include <QElapsedTimer>

namespace OpenglCheck {

namespace {

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

QString ageText(qint64 seconds)
{
    if (seconds < 120)
        return QStringLiteral("%1 s old").arg(seconds);
    if (seconds < 2 * 3600)
        return QStringLiteral("%1 min old").arg(seconds / 60);
    if (seconds < 2 * 86400)
        return QStringLiteral("%1 h old").arg(seconds / 3600);
    return QStringLiteral("%1 days old").arg(seconds / 86400);
}

std::optional<ContextDevice> contextDeviceOf(const CheckRun& run)
{
    if (!run.probe)
        return std::nullopt;
    return contextDevice(*run.probe, run.gpus);
}

ConclusionFacts conclusionFacts(const CheckRun& run)
{
    ConclusionFacts facts;
    facts.display = run.displayFailure == DisplayFailure::CannotOpen ? ConclusionFacts::Display::CannotOpen
                    : run.displayFailure == DisplayFailure::NoAnswer ? ConclusionFacts::Display::NoAnswer
                                                                     : ConclusionFacts::Display::Opened;
    facts.displayName = run.system.display;
    facts.waylandDisplayName = run.system.waylandDisplay;
    facts.finished = run.error.empty();
    facts.error = utf8(run.error);
    facts.passed = run.passed;
    facts.probeAnswered = run.probe.has_value();
    facts.probeFixed = run.options.probeFixed;
    facts.probeError = utf8(run.probeError);
    if (run.probe) {
        const Norvane::Ogl::OglInfo& probe = *run.probe;
        facts.majorVersion = probe.majorVersion();
        facts.minorVersion = probe.minorVersion();
        facts.renderer = utf8(probe.renderer());
        facts.softwareRendering = softwareRasteriser(probe).software;
        facts.coreProfileVersion = utf8(probe.device().coreProfileVersion());
        facts.directRendering = probe.device().directRendering();
        facts.contextGpu = contextDevice(probe, run.gpus).gpu;
    }
    if (run.blockList && run.blockList->matchedEntry) {
        facts.blockedBy = run.blockList->matchedEntry;
        facts.blockedLine = run.blockList->matchedLine.value_or(0);
        facts.blockListPath = run.blockList->path;
    }
    facts.settingsSetAside = run.settingsSetAside;
    facts.settingsOriginal = run.options.originalSettingsFile;
    facts.strict = run.options.strategy == Norvane::App::Strict;
    if (run.blockList) {
        const BlockListReport& list = *run.blockList;
        facts.listSource = list.source;
        facts.downloadTaken = list.verdict == QLatin1String("taken");
        facts.downloadText =
            list.verdictText +
            (list.httpStatus ? QStringLiteral(", HTTP %1").arg(*list.httpStatus) : QString());
        if (list.cacheAgeSeconds)
            facts.listAge = ageText(*list.cacheAgeSeconds);
        if (facts.blockListPath.isEmpty())
            facts.blockListPath = list.path;
        // Under --read-only the list was read from a copy that is gone once the run ends: the
        // report names the customer's own file.
        if (!run.options.originalCachePath.isEmpty() && list.path == list.cachePath)
            facts.blockListPath = run.options.originalCachePath;
    }
    facts.gpus = run.gpus;
    facts.remoteSession = run.session.remoteSession;
    facts.sandbox = run.session.sandbox;
    facts.sandboxApp = run.session.sandboxApp;
    facts.container = run.session.container;
    facts.wsl =
        run.session.wsl || run.system.kernel.contains(QLatin1String("microsoft"), Qt::CaseInsensitive);
    facts.devices = run.devices;
    facts.screenDepth = run.system.screenDepth;
    facts.trials = run.trials;
    facts.trialsRun = run.trialsRun;
    facts.environment = run.system.openglEnvironment;
    facts.qtPlatform = run.system.qtPlatform;
    facts.qtPlatformChosenByTool = run.system.qtPlatformChosenByTool;
    facts.glIntegration = run.glIntegration.integration;
    facts.xServerHasGlx = run.glIntegration.xServerHasGlx;
    facts.xwayland = run.xwayland;
    facts.driverLoaderLines = run.driverLoaderLines;
    facts.glxVendors = run.driverLibraries.glxVendors;
    facts.mesaDrivers = run.driverLibraries.mesaDrivers;
    facts.missingMesaDrivers = run.driverLibraries.missingMesa;
    facts.driDirectories = run.driverLibraries.searchedDirs;
    return facts;
}

void tryCandidateSteps(CheckRun& run)
{
    const ConclusionFacts facts = conclusionFacts(run);
    if (!needsTrials(facts))
        return;
    QElapsedTimer clock;
    clock.start();
    run.eglPlatforms = eglPlatformsOfChild();
    const QList<TrialStep> steps = candidateSteps(facts);
    if (steps.isEmpty())
        return;
    run.trials = runTrials(steps, allTrialsSeconds * 1000 - int(clock.elapsed()));
    run.trialsRun = true;
}

} // namespace OpenglCheck

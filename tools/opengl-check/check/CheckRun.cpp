// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "CheckRun.h"

#include "GlogCapture.h"
#include "StderrCapture.h"

#include "HeldSettingsFile.h"
#include "SettingsKeys_p.h"

#include "BlockList_p.h"

#include <OpenglSwitcherAPI/OpenglCheckKeys.h>
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>
#include <host/OglManager.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkProxyFactory>

#include <stdexcept>

using namespace Norvane;

namespace OpenglCheck {

namespace {

// Runs the start-up OpenGL check once and gathers what it did into a CheckRun. runCheck first
// records the facts of the machine and the session, then probes OpenGL itself, then calls
// InitializeOpengl with the settings, customization and links services it has made. Failures of
// the probe or the check become fields of the result. The settings object is shared by all the
// steps: the failure count is read from it just before and just after the check, and a notice
// request stored for this run is taken back at the end if it is still there. The small helpers
// turn outcome values into report words.
const char* const failureCountKey = App::settingsKeys::failureCount();
const char* const noticeRequestKey = App::settingsKeys::showSwitchDescription();

// Tells a count that was never stored from a stored zero: without the Contains test both would
// read as 0, the default passed to GetInt.
std::optional<int> storedFailureCount(const App::ISettingsManager& settings)
{
    if (!settings.Contains(failureCountKey))
        return std::nullopt;
    return settings.GetInt(failureCountKey, 0);
}

// The block list as the check itself read and matched it, from the outcome the check reports.
BlockListReport reportOf(const App::OpenglCheckOutcome& outcome)
{
    BlockListReport report;
    // The library leaves the server's password out of its locations; Qt's error text may
    // still quote the URL whole.
    report.url = BlockList::downloadUrl(); // a password shown as "***"
    report.source = QString::fromLatin1(App::machineKey(outcome.listSource()));
    report.path = outcome.listPath();
    report.entryCount = outcome.listEntryCount();
    report.matchedEntry = outcome.matchedEntry();
    report.matchedLine = outcome.matchedLine();
    report.cacheUpdated = outcome.cacheUpdated();
    report.verdict = QString::fromLatin1(App::machineKey(outcome.downloadVerdict()));
    report.verdictText = QString::fromStdString(outcome.downloadVerdictText());
    report.httpStatus = outcome.httpStatus();
    report.httpReason = outcome.httpReasonPhrase();
    report.bytesReceived = outcome.downloadBytesReceived();
    report.networkError = outcome.downloadError();
    report.route = QString::fromLatin1(App::machineKey(outcome.downloadRoute()));
    report.proxy = outcome.downloadProxy();
    report.tls = outcome.downloadOverTls();
    return report;
}

bool nameSuggestsSoftware(const std::string& renderer)
{
    static const char* const rasterizers[] = {"llvmpipe",
                                              "softpipe",
                                              "swrast",
                                              "SwiftShader",
                                              "Software Rasterizer",
                                              "GDI Generic",
                                              "Microsoft Basic Render"};
    // The match is a case-sensitive substring test, so "llvmpipe (LLVM 15.0.6, 256 bits)" counts
    // as software, and an empty renderer name does not.
    for (const char* name : rasterizers)
        if (renderer.find(name) != std::string::npos)
            return true;
    return false;
}

// Xwayland offers itself as any X server does; what gives it away is the Wayland session it
// serves, which the environment names.
std::optional<bool> xwaylandOf(const SystemFacts& system)
{
    if (system.qtPlatform != QLatin1String("xcb"))
        return std::nullopt;
    return !system.waylandDisplay.isEmpty() || system.sessionType == QLatin1String("wayland");
}

} // namespace

SoftwareRasteriser softwareRasteriser(const Ogl::OglInfo& info)
{
    if (const std::optional<bool> software = info.device().softwareByDriver())
        return {*software, QStringLiteral("driver")};
    return {nameSuggestsSoftware(info.renderer()), QStringLiteral("name")};
}

CheckRun runCheck(const CheckOptions& options)
{
    CheckRun run;
    run.options = options;
    run.time = QDateTime::currentDateTimeUtc();
    run.system = collectSystemFacts();
    run.sysfsRoot = sysfsRoot();
    run.sysfsRootFromEnvironment = sysfsRootFromEnvironment();
    run.gpus = readGpus(run.sysfsRoot);
    run.session = collectSessionFacts();
    run.devices = readDeviceNodes(devRoot());
    run.serverBase = BlockList::downloadServer();
    run.qtUsesSystemProxies = QNetworkProxyFactory::usesSystemConfiguration();
    run.fleet.reportId = newReportId();
    run.fleet.application =
        QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName();
    run.fleet.applicationGiven = options.applicationGiven;
    run.fleet.probeFixed = options.probeFixed;
    run.fleet.osRelease = readOsRelease();

    // Through the directories held from here on: what the --settings gate judged is what is
    // written, also should a directory of the path be swapped for a link during the check.
    auto settings = std::make_shared<HeldSettingsFile>(options.settingsFile);
    run.settingsFile = settings->filePath();
    auto customization = std::make_shared<App::FileCustomizationManager>();
    auto links = std::make_shared<App::KeyTableLinksManager>(settings->heldFilePath());
    const bool noticeRequested = settings->Contains(noticeRequestKey);
    if (options.requestNotice && !noticeRequested)
        settings->SetInt(noticeRequestKey, 1);

    try {
        run.probe = Ogl::OglManager::GetInstance().GetInfo();
    } catch (const std::exception& e) {
        run.probeError = e.what();
    } catch (...) {
        run.probeError = "the probe threw an exception that is not a std::exception";
    }
    if (options.driverMessages)
        run.driverLoaderLines = options.driverMessages->finish();
    run.glIntegration = glIntegrationFacts(recordedQtGlMessages());
    run.xwayland = xwaylandOf(run.system);
    run.driverLibraries = collectDriverLibraries(run.gpus);

    run.failureCountBefore = storedFailureCount(*settings);
    {
        GlogCapture log;
        App::OpenglCheckOutcome outcome;
        try {
            App::InitializeOpengl(settings, customization, links, nullptr, options.strategy, outcome);
        } catch (const std::logic_error& e) {
            // The check fills the outcome in before it throws its own failure; any other
            // logic_error (a misuse) leaves it empty.
            run.passed = false;
            if (!outcome.isNull()) {
                run.exception = e.what();
                const auto messages = log.messages();
                if (!messages.empty())
                    run.logLine = messages.back();
            } else {
                run.error = e.what();
            }
        } catch (const std::exception& e) {
            run.passed = false;
            run.error = e.what();
        }
        if (outcome.blockListConsulted())
            run.blockList = reportOf(outcome);
        if (const std::optional<App::CauseOfFailure> cause = outcome.causeOfFailure())
            run.cause = QString::fromLatin1(App::machineKey(*cause));
    }
    run.failureCountAfter = storedFailureCount(*settings);
    run.settingsSetAside = settings->setAsidePath();
    // A notice request that this run stored and no notice took (the probe failed) goes again:
    // the customer's application would otherwise show a notice at its next start.
    if (options.requestNotice && !noticeRequested && settings->Contains(noticeRequestKey)) {
        settings->Remove(noticeRequestKey);
        run.noticeRequestWithdrawn = true;
    }
    if (run.blockList) {
        fillListIdentity(run.fleet, run.blockList->path);
        run.blockList->cachePath = BlockList::cacheFilePath();
        const QFileInfo cache(run.blockList->cachePath);
        if (cache.isFile())
            run.blockList->cacheAgeSeconds =
                std::max<qint64>(0, cache.lastModified().secsTo(QDateTime::currentDateTime()));
    }
    return run;
}

} // namespace OpenglCheck

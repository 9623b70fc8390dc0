// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ApplicationName.h"
#include "CheckRun.h"
#include "CommandLine.h"
#include "Commands.h"
#include "CommonOptions.h"
#include "DialogCloser.h"
#include "DisplayFailureReport.h"
#include "HomeDirectory.h"
#include "Printable.h"
#include "ProxySetting.h"
#include "ReadOnlyCopies.h"
#include "SettingsArgument.h"
#include "SharedReport.h"
#include "SignalCleanup.h"
#include "StderrCapture.h"

#include "SettingsKeys_p.h"

#include "BlockList_p.h"
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FixedOglInfoSource.h>
#include <host/IniSettingsManager.h>
#include <host/OglManager.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>

namespace OpenglCheck {

int runCheckCommand(const QStringList& arguments, bool topLevel)
{
    CommonOptions common;
    QCommandLineParser parser;
    const QString commands =
        QStringLiteral("Commands:\n"
                       "  check    the start-up check on this machine (the default; its options follow)\n"
                       "  dialog   the library's error dialog\n"
                       "  list     tools for the renderer block list (lint, match, diff)\n"
                       "  fleet    many machines' reports: summary, and entries to propose\n"
                       "opengl-check COMMAND --help explains each.\n\n");
    parser.setApplicationDescription(
        (topLevel
             ? QStringLiteral("Diagnoses the OpenGL start-up check of Norvane applications.\n\n") + commands
             : QString()) +
        QStringLiteral(
            "Runs the OpenGL start-up check of Norvane applications on this machine, with the default "
            "host services and the real OpenGL probe, and reports what explains its outcome: Qt and the "
            "system, the OpenGL environment variables, the machine's GPUs, a remote display or a sandbox, "
            "the "
            "context the probe got and its device, the block list and its download, the failure counter "
            "before "
            "and after, the outcome, and a conclusion with the next step to try. The GPUs are read from "
            "/sys, or "
            "from the directory OPENGL_CHECK_SYSFS_ROOT names. Without a display, a dialog "
            "that the check shows is closed at once (or rendered with --screenshot).\n\n") +
        exitStatusHelp(QStringLiteral("the check failed")) +
        QStringLiteral("\n\nJSON Schema of --json: " OPENGL_CHECK_REPORT_SCHEMA));
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("check (the default), dialog, list or fleet"),
                                 topLevel ? QStringLiteral("[command]") : QString());
    const QCommandLineOption app(
        QStringLiteral("app"),
        QStringLiteral("Run as the application ORGANIZATION/NAME: with its settings file and its data "
                       "location (so its cached block list), instead of opengl-check's own. Two plain names: "
                       "not '.' or '..', no separator, control character or leading '-', at most 64 "
                       "characters each."),
        QStringLiteral("organization/name"));
    const QCommandLineOption readOnly(
        QStringLiteral("read-only"),
        QStringLiteral("Run on temporary copies of the settings file and the cached block list, so that the "
                       "counter, the notice request and the cache stay as they were. The copies go when the "
                       "run ends, also on SIGTERM, SIGINT or SIGHUP; a cache larger than the check reads is "
                       "not copied."));
    const QCommandLineOption requestNotice(
        QStringLiteral("request-notice"),
        QStringLiteral("Store \"%1\" first, so a passing check shows the driver-update notice.")
            .arg(QLatin1String(Norvane::App::settingsKeys::showSwitchDescription())));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Print the report as one JSON object (its JSON Schema is named below), also when the "
                       "display cannot be opened or does not answer (exit status 3)."));
    const QCommandLineOption share(
        QStringLiteral("share"),
        QStringLiteral("With --json: a report to send away. Home directories read ~, the user's and the "
                       "machine's names are replaced, and what can carry a path or the call stack (free "
                       "text, the environment's paths, the loaders' messages, the proxy) is left out."));
    const QCommandLineOption probeVersion(
        QStringLiteral("probe-version"),
        QStringLiteral("Answer the probe with this OpenGL major version instead of asking the driver (with "
                       "--probe-renderer: what would the check say on that machine?)."),
        QStringLiteral("major"));
    const QCommandLineOption probeRenderer(QStringLiteral("probe-renderer"),
                                           QStringLiteral("The renderer string of the fixed probe answer."),
                                           QStringLiteral("text"));
    const QCommandLineOption proxy(
        QStringLiteral("proxy"),
        QStringLiteral("Configure Qt's network access as a host application would; the block list's download "
                       "goes through the proxy Qt would use (never one for a loopback server). none (the "
                       "default) leaves Qt's default as it is, which in Debian's Qt already follows the "
                       "system's configuration (http_proxy and the like); system turns that configuration "
                       "on, as a host's setUseSystemConfiguration(true) does; "
                       "http://[USER:PASSWORD@]HOST:PORT or socks5://[USER:PASSWORD@]HOST:PORT becomes the "
                       "application proxy, as with QNetworkProxy::setApplicationProxy(). The report shows "
                       "the password as ***."),
        QStringLiteral("none|system|URL"), QStringLiteral("none"));
    const QCommandLineOption noTry(
        QStringLiteral("no-try"),
        QStringLiteral(
            "Give the next step without trying it first. Otherwise, where the check fails or renders in "
            "software beside a GPU, the tool tries its candidate steps (at most %1, each in a child "
            "process of its own on temporary settings, at most %2 s each and %3 s in all) and advises "
            "only one that made things better.")
            .arg(maxTrials)
            .arg(trialSeconds)
            .arg(allTrialsSeconds));
    parser.addOptions({common.strategy, app, common.settings, readOnly, requestNotice, json, share, proxy,
                       noTry, common.screenshot, common.language, common.translations, probeVersion,
                       probeRenderer});
    parseCommand(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        failUsage(parser,
                  QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()));

    CheckOptions options;
    options.strategy = common.parseStrategy(parser);
    ProxySetting proxySetting;
    const QString proxyRefusal = parseProxySetting(parser.value(proxy), proxySetting);
    if (!proxyRefusal.isEmpty())
        failUsage(parser, proxyRefusal);
    options.proxySetting = proxySetting.shown;
    if (parser.isSet(share) && !parser.isSet(json))
        failUsage(parser, QStringLiteral("--share shapes the report of --json; give both"));
    options.applicationGiven = parser.isSet(app);
    options.probeFixed = parser.isSet(probeVersion) || parser.isSet(probeRenderer);
    // The order of these steps is what makes them right, so they are all here. --app renames the
    // application first, because every path below derives from its name: the default settings
    // file and the data location, and so the cache. Those paths also derive from HOME, so a run
    // without a usable one stops before any of them is formed (Qt would put them under /). A
    // settings path that the store leaves alone (a device, a FIFO, a link: no regular file of this
    // user) stops the run before anything is copied or read, with or without --read-only; so does
    // a --settings file that is no settings file, or (as root) lies outside root's configuration
    // directory, since the store would replace it or set it aside. The application's own file is
    // not judged so: a file of its that QSettings cannot read is the store's to set aside.
    // --read-only then copies both and points the data location at the copies (XDG_DATA_HOME),
    // before anything, the check above all, asks for the cache's path; the original cache's path
    // is taken before the switch, its copy's after it.
    if (parser.isSet(app))
        actAsApplication(parser, parser.value(app));
    try {
        requireUsableHome(!parser.isSet(common.settings),
                          options.strategy == Norvane::App::Strict || parser.isSet(readOnly));
    } catch (const CommandError& e) {
        if (!parser.isSet(json))
            throw;
        // A script that asked for JSON gets a report wherever the tool runs at all.
        DisplayFailureRequest request;
        request.json = true;
        request.share = parser.isSet(share);
        request.probeFixed = options.probeFixed;
        request.app = parser.value(app);
        request.strategy = options.strategy;
        CheckRun run = displayFailureRun(DisplayFailure::None, QString::fromUtf8(e.what()), request);
        run.probeError.clear();
        QTextStream(stdout) << displayFailureReport(run, request);
        std::fprintf(stderr, "opengl-check: %s\n", qUtf8Printable(printable(QString::fromUtf8(e.what()))));
        return ExitError;
    }
    options.settingsFile = parser.isSet(common.settings)
                               ? parser.value(common.settings)
                               : Norvane::App::IniSettingsManager::defaultFilePath();
    const QString settingsRefusal = Norvane::App::IniSettingsManager(options.settingsFile).refusal();
    if (!settingsRefusal.isEmpty())
        throw CommandError(settingsRefusal.toStdString());
    if (parser.isSet(common.settings))
        requireSettingsArgument(options.settingsFile);
    std::unique_ptr<ReadOnlyCopies> copies;
    if (parser.isSet(readOnly)) {
        const QString originalCache = Norvane::BlockList::cacheFilePath();
        copies = std::make_unique<ReadOnlyCopies>(options.settingsFile);
        qputenv("XDG_DATA_HOME", QFile::encodeName(copies->dataDirectory()));
        options.readOnlyCacheNotCopied =
            copies->copyCache(originalCache, Norvane::BlockList::cacheFilePath());
        options.originalSettingsFile = options.settingsFile;
        options.settingsFile = copies->settingsCopy();
        options.readOnlyCopiesIn = copies->directory();
        options.originalCachePath = originalCache;
    }
    options.requestNotice = parser.isSet(requestNotice);
    common.installTranslations(parser);
    bool versionIsNumber = true;
    const int fixedVersion =
        parser.isSet(probeVersion) ? parser.value(probeVersion).toInt(&versionIsNumber) : 4;
    if (!versionIsNumber)
        failUsage(parser,
                  QStringLiteral("--probe-version wants a number, not '%1'").arg(parser.value(probeVersion)));

    if (parser.isSet(probeVersion) || parser.isSet(probeRenderer)) {
        options.probeFixed = true;
        Norvane::Ogl::OglInfo info;
        info.setMajorVersion(fixedVersion);
        info.setVersionString(std::to_string(fixedVersion) + ".0 (fixed by opengl-check)");
        info.setRenderer(parser.value(probeRenderer).toStdString());
        info.setVendor("opengl-check");
        Norvane::Ogl::OglManager::GetInstance().SetInfoSource(
            std::make_shared<Norvane::Ogl::FixedOglInfoSource>(info));
    }

    // What the drivers' loaders say while the probe runs goes into the report, not onto the
    // terminal: from before the probe's early start until it has answered. A fixed probe loads no
    // driver.
    std::optional<StderrCapture> driverMessages;
    if (!parser.isSet(probeVersion) && !parser.isSet(probeRenderer)) {
        driverMessages.emplace();
        options.driverMessages = &*driverMessages;
        SignalCleanup::alsoOnSignal(&StderrCapture::passOnAtSignal);
    }

    // The download asks for its proxy when it starts, which under Strict is the line below.
    applyProxySetting(proxySetting);

    // Under Strict the list's download (and the real probe with it) runs while the rest is set
    // up: the server's answer is most of such a check's wait. A Tolerant check asks the probe
    // within a millisecond, where an early start would only add its hand-over to a worker. A
    // fixed probe, installed above, is left alone.
    if (options.strategy == Norvane::App::Strict)
        Norvane::App::StartOpenglCheck(Norvane::App::Strict);

    // Nobody can answer a dialog without a display: it is closed at once, or rendered first.
    const QString screenshotFile = parser.value(common.screenshot);
    std::unique_ptr<DialogCloser> closer;
    if (!screenshotFile.isEmpty() || !hasVisibleDisplay())
        closer = std::make_unique<DialogCloser>(screenshotFile);

    CheckRun run = runCheck(options);
    // A fixed probe answers the same whatever the environment, so a trial would tell nothing.
    if (!parser.isSet(noTry) && !options.probeFixed)
        tryCandidateSteps(run);
    if (closer && closer->captured())
        run.dialog =
            screenshotFile.isEmpty()
                ? QStringLiteral("the notice appeared and was closed at once (no display)")
            : closer->saved()
                ? QStringLiteral("the notice was rendered to %1 and closed").arg(screenshotFile)
                : QStringLiteral("the notice could not be saved to %1; it was closed").arg(screenshotFile);
    if (!screenshotFile.isEmpty() && !(closer && closer->saved()))
        std::fprintf(stderr, "opengl-check: %s\n",
                     closer && closer->captured() ? "the dialog could not be saved as PNG"
                                                  : "no dialog appeared, so no screenshot was taken");

    if (parser.isSet(json)) {
        QJsonObject report = toJson(run);
        if (parser.isSet(share))
            report = sharedReport(report, privateNamesOfThisMachine());
        QTextStream(stdout) << QJsonDocument(report).toJson(QJsonDocument::Indented);
    } else
        QTextStream(stdout) << formatReport(run);
    if (!run.error.empty()) {
        std::fprintf(stderr, "opengl-check: %s\n",
                     qUtf8Printable(printable(
                         QString::fromStdString(run.error).replace(QLatin1Char('\n'), QLatin1Char(' ')))));
        return ExitError;
    }
    return run.passed ? ExitSuccess : ExitFound;
}

} // namespace OpenglCheck

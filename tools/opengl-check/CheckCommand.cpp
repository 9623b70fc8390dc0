/*
 * Implements the command that runs the start-up check once and prints what it found. It declares
 * the options, parses the arguments, and turns the values into CheckOptions and into process-wide
 * settings such as a fixed probe answer. All of that has to be done before runCheck(), which does
 * the work and returns a CheckRun. The result then goes to standard output as text or JSON, and
 * its passed flag decides the exit status.
 */
#include "CheckRun.h"
#include "CommandLine.h"
#include "Commands.h"
#include "CommonOptions.h"
#include "ScreenshotCloser.h"

#include <host/FixedOglInfoSource.h>
#include <host/OglManager.h>

#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>
#include <memory>

int runCheckCommand(const QStringList& arguments)
{
    CommonOptions common;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Runs the OpenGL start-up check of Norvane applications on this machine, with the default "
            "host services and the real OpenGL probe, and reports the OpenGL version, renderer and "
            "vendor, the block list, the failure counter before and after, and the outcome.\n\n") +
        exitStatusHelp(QStringLiteral("the check failed")));
    const QCommandLineOption requestNotice(
        QStringLiteral("request-notice"),
        QStringLiteral(
            "Store \"showSwitchDescription\" first, so a passing check shows the driver-update notice."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print the report as one JSON object."));
    const QCommandLineOption probeVersion(
        QStringLiteral("probe-version"),
        QStringLiteral("Answer the probe with this OpenGL major version instead of asking the driver (with "
                       "--probe-renderer: what would the check say on that machine?)."),
        QStringLiteral("major"));
    const QCommandLineOption probeRenderer(QStringLiteral("probe-renderer"),
                                           QStringLiteral("The renderer string of the fixed probe answer."),
                                           QStringLiteral("text"));
    parser.addOptions({common.strategy, common.settings, requestNotice, json, common.screenshot,
                       common.translations, probeVersion, probeRenderer});
    if (!parseCommand(parser, QStringLiteral("check"), arguments))
        return ExitSuccess;
    if (!parser.positionalArguments().isEmpty())
        failUsage(parser,
                  QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()));

    CheckOptions options;
    options.strategy = common.parseStrategy(parser);
    options.settingsFile = parser.value(common.settings);
    options.requestNotice = parser.isSet(requestNotice);
    common.installTranslations(parser);

    if (parser.isSet(probeVersion) || parser.isSet(probeRenderer)) {
        // Starts as true because toInt() is not called when only the renderer is given; the major
        // version is then 4. A value such as "four" makes it false and ends in a usage error.
        bool ok = true;
        Norvane::Ogl::OglInfo info;
        info.majorVersion = parser.isSet(probeVersion) ? parser.value(probeVersion).toInt(&ok) : 4;
        if (!ok)
            failUsage(
                parser,
                QStringLiteral("--probe-version wants a number, not '%1'").arg(parser.value(probeVersion)));
        info.versionString = std::to_string(info.majorVersion) + ".0 (fixed by opengl-check)";
        // value() is empty when the option was not given, so a fixed version alone yields an empty
        // renderer.
        info.renderer = parser.value(probeRenderer).toStdString();
        info.vendor = "opengl-check";
        // runCheck() asks this same manager instance for the probe data, so the fixed answer has
        // to be in place first.
        Norvane::Ogl::OglManager::GetInstance().SetInfoSource(
            std::make_shared<Norvane::Ogl::FixedOglInfoSource>(info));
    }

    // Declared outside the condition so that it exists during the whole of runCheck() and can be
    // asked afterwards what it got.
    std::unique_ptr<ScreenshotCloser> screenshot;
    if (parser.isSet(common.screenshot))
        screenshot = std::make_unique<ScreenshotCloser>(parser.value(common.screenshot));

    const CheckRun run = runCheck(options);
    // This goes to standard error, so the JSON on standard output stays parseable. A missing
    // picture does not change the exit status.
    if (screenshot && !screenshot->saved())
        std::fprintf(stderr, "opengl-check: %s\n",
                     screenshot->captured() ? "the dialog could not be saved as PNG"
                                            : "no dialog appeared, so no screenshot was taken");

    if (parser.isSet(json))
        QTextStream(stdout) << QJsonDocument(toJson(run)).toJson(QJsonDocument::Indented);
    else
        QTextStream(stdout) << formatReport(run);
    return run.passed ? ExitSuccess : ExitFound;
}

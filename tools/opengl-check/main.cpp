// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check: runs the application's OpenGL start-up check on this machine and reports what it
// found, shows the library's error dialog, and checks renderer block-list files.
//
//   opengl-check [check] [options]     the start-up check (the default command)
//   opengl-check dialog --cause C ...  the error dialog
//   opengl-check list lint|match|diff  block-list files
//
// Exit status: 0 success, 1 the check failed / problems found / renderer blocked,
// 2 bad arguments, 3 anything else (one line on stderr).

#include "CommandLine.h"
#include "Commands.h"
#include "DisplayWatchdog.h"
#include "Printable.h"
#include "StandardStreams.h"
#include "TestableBound_p.h"
#include "check/DisplayFailureReport.h"
#include "check/EglPlatforms.h"
#include "check/QtGlMessages.h"
#include "check/RunConclusion.h"
#include "check/SignalCleanup.h"
#include "check/StderrCapture.h"
#include "check/SystemFacts.h"

#include <glog/logging.h>

#include <QApplication>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QScopeGuard>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <unistd.h>

namespace OpenglCheck {
namespace {

// Without a display the default platform plugin aborts the process; the offscreen platform lets
// the probe report that no OpenGL context can be created instead.
void chooseHeadlessPlatformIfNeeded()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        markPlatformChosenByTool();
    }
#endif
}

DisplayFailureRequest displayFailureRequest;

DisplayFailureRequest requestOf(int argc, char** argv)
{
    DisplayFailureRequest request;
    request.check = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            request.json = true;
        if (std::strcmp(argv[i], "--no-try") == 0)
            request.noTry = true;
        if (std::strcmp(argv[i], "--share") == 0)
            request.share = true;
        for (const char* fixing : {"--probe-version", "--probe-renderer"})
            if (std::strncmp(argv[i], fixing, std::strlen(fixing)) == 0)
                request.probeFixed = true;
        if (std::strcmp(argv[i], "--app") == 0 && i + 1 < argc)
            request.app = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strncmp(argv[i], "--app=", 6) == 0)
            request.app = QString::fromLocal8Bit(argv[i] + 6);
        const bool strictNext = std::strcmp(argv[i], "--strategy") == 0 && i + 1 < argc &&
                                std::strcmp(argv[i + 1], "strict") == 0;
        if (strictNext || std::strcmp(argv[i], "--strategy=strict") == 0)
            request.strategy = Norvane::App::Strict;
    }
    return request;
}

// The report, or in text the next step after the one line: a display failure is where a user most
// needs to know what to do. Its candidate steps (the session's other platform) are tried first.
void printDisplayFailureReport(DisplayFailure failure, const QString& reason)
{
    if (!displayFailureRequest.check)
        return;
    CheckRun run = displayFailureRun(failure, reason, displayFailureRequest);
    if (!displayFailureRequest.noTry)
        tryCandidateSteps(run);
    if (!displayFailureRequest.json) {
        std::fprintf(stderr, "opengl-check: next step: %s\n",
                     qUtf8Printable(printable(conclude(conclusionFacts(run)).nextStep)));
        std::fflush(stderr);
        return;
    }
    const QByteArray report = displayFailureReport(run, displayFailureRequest);
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
    std::fflush(stdout);
}

// Xlib's words when the X server refuses the connection, which it writes to standard error itself.
QString refusalByTheServer()
{
    for (const char* words :
         {"Authorization required", "No protocol specified", "Invalid MIT-MAGIC-COOKIE"}) {
        const QString line = StderrCapture::heldLineWith(words);
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

// A display that is named but cannot be opened makes Qt's platform plugin give up with a fatal
// message, which would abort the process; the tool says so in one line and exits with 3.
void exitOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (recordQtGlMessage(type, context, message))
        return;
    // The platform plugin names the display it could not reach in a warning ("could not connect to
    // display :9", "Failed to create wl_display"), before the ones on plugins and the fatal message,
    // which only lists them: the report's reason is that warning.
    static QString displayWarning;
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        std::fflush(stderr);
        if (displayWarning.isEmpty() && message.contains(QLatin1String("display"), Qt::CaseInsensitive))
            displayWarning = message;
        return;
    }
    const QString refusal = refusalByTheServer();
    std::fflush(stderr);
    StderrCapture::passOnAtSignal(); // what the display's libraries said, before the tool's line
    std::fprintf(stderr,
                 "opengl-check: cannot open the display (DISPLAY='%s', WAYLAND_DISPLAY='%s', "
                 "QT_QPA_PLATFORM='%s'): %s\n",
                 qUtf8Printable(printable(qEnvironmentVariable("DISPLAY"))),
                 qUtf8Printable(printable(qEnvironmentVariable("WAYLAND_DISPLAY"))),
                 qUtf8Printable(printable(qEnvironmentVariable("QT_QPA_PLATFORM"))),
                 qUtf8Printable(printable(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')))));
    std::fflush(stderr);
    printDisplayFailureReport(DisplayFailure::CannotOpen,
                              QStringLiteral("cannot open the display: ") +
                                  QString(!refusal.isEmpty()         ? refusal
                                          : displayWarning.isEmpty() ? message
                                                                     : displayWarning)
                                      .replace(QLatin1Char('\n'), QLatin1Char(' ')));
    ::_exit(ExitError);
}

bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

int runCommand(int argc, char** argv)
{
    // The command word, if any, goes into the program name, so that every usage line and
    // --help reads "opengl-check list ..." and not the binary's full path.
    const QString command = argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1]) : QString();
    static QByteArray programName =
        command.isEmpty() ? QByteArray("opengl-check") : "opengl-check " + command.toLocal8Bit();
    argv[0] = programName.data();

    // Before any other thread exists, so that all of them leave the signals to the watcher: the
    // check's --read-only copies go when a signal ends it.
    const bool check = command.isEmpty() || command == QLatin1String("check");
    if (check) {
        SignalCleanup::install();
        displayFailureRequest = requestOf(argc, argv);
    }

    // The EGL states a check asks of a child process of its own: no display of Qt's is needed.
    if (check)
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], "--egl-platforms") == 0) {
                QCoreApplication core(argc, argv);
                const QByteArray states = QJsonDocument(eglPlatformsJson(eglPlatformStates())).toJson();
                std::fwrite(states.constData(), 1, size_t(states.size()), stdout);
                return std::fflush(stdout) == 0 ? ExitSuccess : ExitError;
            }

    // Help, versions and the list tools need no display; only the check and the dialog do.
    std::unique_ptr<QCoreApplication> app;
    if (command == QLatin1String("list") || command == QLatin1String("fleet") ||
        asksForHelpOrVersion(argc, argv)) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        chooseHeadlessPlatformIfNeeded();
        // Which OpenGL integration Qt chooses, it says in its debug messages only; the check's
        // report takes them.
        if (check)
            recordQtGlMessages();
        qInstallMessageHandler(exitOnFatalMessage);
        const auto reportSilentDisplay = [] {
            StderrCapture::passOnAtSignal();
            printDisplayFailureReport(
                DisplayFailure::NoAnswer,
                QStringLiteral("the display does not answer: no reply within %1")
                    .arg(QString::fromStdString(Norvane::detail::boundText(DisplayWatchdog::deadline()))));
        };
        {
            // What the display's libraries write themselves (Xlib's refusal) stays on standard error,
            // and the tool can tell what it was.
            std::optional<StderrCapture> opening;
            if (check)
                opening.emplace(StderrCapture::Mode::Echo);
            const DisplayWatchdog watchdog(reportSilentDisplay);
            app = std::make_unique<QApplication>(argc, argv);
        }
        qInstallMessageHandler(check ? qtGlRecordingHandler : nullptr);
        // Qt's offscreen platform opens the X display that DISPLAY names (for GLX) only at its
        // first OpenGL context, without a bound: that context is made here, under the same
        // watchdog, so that a display that accepts and never answers ends the check as it does on
        // xcb. (QT_QPA_OFFSCREEN_NO_GLX keeps the platform away from any display.) A probe answered
        // on the command line makes no context, and loads no driver to print its own complaints.
        if (check && !displayFailureRequest.probeFixed &&
            QGuiApplication::platformName() == QLatin1String("offscreen") &&
            !qEnvironmentVariableIsEmpty("DISPLAY") &&
            !qEnvironmentVariableIsSet("QT_QPA_OFFSCREEN_NO_GLX")) {
            const DisplayWatchdog watchdog(reportSilentDisplay);
            QOpenGLContext context;
            context.create();
        }
    }
    // Qt's Wayland client can leave a read prepared for its event thread when the application
    // object goes right after an event-loop pass (the thread is told to stop before it takes the
    // read up); its teardown then waits for that thread forever. Everything the tool says has
    // been written by then, so the connection ends with the process instead. Every platform of Qt's
    // Wayland client has that teardown: wayland, wayland-egl, wayland-xcomposite-egl and -glx.
    const auto leaveWaylandToTheProcessEnd = qScopeGuard([&app] {
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            static_cast<void>(app.release());
    });
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("opengl-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OPENGL_CHECK_VERSION));

    // The report quotes the check's log line itself; glog writes no files and nothing to stderr.
    google::InitGoogleLogging("opengl-check");
    FLAGS_logtostderr = false;
    FLAGS_stderrthreshold = google::NUM_SEVERITIES;
    for (int severity = 0; severity < google::NUM_SEVERITIES; ++severity)
        google::SetLogDestination(severity, "");

    try {
        QStringList arguments = QCoreApplication::arguments();
        if (!command.isEmpty())
            arguments.removeAt(1);
        if (command.isEmpty() || command == QLatin1String("check"))
            return runCheckCommand(arguments, command.isEmpty());
        if (command == QLatin1String("dialog"))
            return runDialogCommand(arguments);
        if (command == QLatin1String("list"))
            return runListCommand(arguments);
        if (command == QLatin1String("fleet"))
            return runFleetCommand(arguments);
        throw UsageError("unknown command '" + command.toStdString() + "'\n\n" +
                         topLevelUsage().toStdString());
    } catch (const UsageError& e) {
        std::fprintf(stderr, "opengl-check: %s", qUtf8Printable(printableLines(QString::fromUtf8(e.what()))));
        return ExitUsage;
    } catch (const ArgumentRefusal& e) {
        const QString message = QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "opengl-check: %s\n", qUtf8Printable(printable(message)));
        return ExitUsage;
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "opengl-check: %s\n", qUtf8Printable(printable(message)));
    } catch (...) {
        std::fprintf(stderr, "opengl-check: an unknown exception escaped\n");
    }
    return ExitError;
}

} // namespace
} // namespace OpenglCheck

int main(int argc, char** argv)
{
    // From here on, output that was lost makes the run a failure: help, usage errors and failed
    // checks alike.
    OpenglCheck::guardStandardStreams();
    return OpenglCheck::runCommand(argc, argv);
}

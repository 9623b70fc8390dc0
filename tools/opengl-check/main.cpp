// opengl-check: runs the application's OpenGL start-up check on this machine and reports what
// it found, for developers and support staff.
//
// Exit status: 0 the check passed, 1 the check failed, 2 bad arguments, 3 anything else went wrong.

#include "CheckRun.h"

#include <host/IniSettingsManager.h>

#include <glog/logging.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>
#include <exception>

namespace {

enum ExitStatus { ExitSuccess = 0, ExitCheckFailed = 1, ExitUsage = 2, ExitError = 3 };

// Without a display the default platform plugin aborts the process; the offscreen platform lets
// the probe report that no OpenGL context can be created instead.
void chooseHeadlessPlatformIfNeeded()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

int usageError(const QCommandLineParser& parser, const QString& message)
{
    QTextStream err(stderr);
    err << "opengl-check: " << message << "\n\n" << parser.helpText();
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    chooseHeadlessPlatformIfNeeded();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setApplicationName(QStringLiteral("opengl-check"));
    QApplication::setApplicationVersion(QStringLiteral(OPENGL_CHECK_VERSION));

    // The report quotes the check's log line itself; glog writes no files and nothing to stderr.
    google::InitGoogleLogging(argv[0]);
    FLAGS_logtostderr = false;
    FLAGS_stderrthreshold = google::NUM_SEVERITIES;
    for (int severity = 0; severity < google::NUM_SEVERITIES; ++severity)
        google::SetLogDestination(severity, "");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the OpenGL start-up check of Norvane applications on this machine and reports the "
        "OpenGL version, renderer and vendor, the failure counter and the outcome."));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check (the default)"),
                                 QStringLiteral("[check]"));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption strategyOption(
        QStringLiteral("strategy"),
        QStringLiteral("tolerant (the default) checks the OpenGL version; strict also consults the renderer "
                       "block list."),
        QStringLiteral("tolerant|strict"), QStringLiteral("tolerant"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("The INI settings file that holds the failure counter (default: %1).")
            .arg(Norvane::App::IniSettingsManager::defaultFilePath()),
        QStringLiteral("file"), Norvane::App::IniSettingsManager::defaultFilePath());
    parser.addOption(strategyOption);
    parser.addOption(settingsOption);

    if (!parser.parse(QApplication::arguments()))
        return usageError(parser, parser.errorText());
    if (parser.isSet(helpOption)) {
        QTextStream(stdout) << parser.helpText() << "\nExit status: 0 the check passed, 1 the check failed, "
                                                    "2 bad arguments, 3 any other error.\n";
        return ExitSuccess;
    }
    if (parser.isSet(versionOption)) {
        QTextStream(stdout) << QApplication::applicationName() << ' ' << QApplication::applicationVersion() << '\n';
        return ExitSuccess;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1 || (positional.size() == 1 && positional.front() != QLatin1String("check")))
        return usageError(parser, QStringLiteral("unknown command '%1'").arg(positional.join(QLatin1Char(' '))));

    const QString strategyName = parser.value(strategyOption);
    Norvane::App::InitializationStrategy strategy;
    if (strategyName == QLatin1String("tolerant"))
        strategy = Norvane::App::Tolerant;
    else if (strategyName == QLatin1String("strict"))
        strategy = Norvane::App::Strict;
    else
        return usageError(parser, QStringLiteral("unknown strategy '%1'").arg(strategyName));

    try {
        const CheckRun run = runCheck(strategy, parser.value(settingsOption));
        QTextStream(stdout) << formatReport(run);
        return run.outcome == CheckRun::Outcome::Success ? ExitSuccess : ExitCheckFailed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "opengl-check: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "opengl-check: an unknown exception escaped the check\n");
    }
    return ExitError;
}

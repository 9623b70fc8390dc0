// opengl-check: runs the application's OpenGL start-up check on this machine and reports what it
// found, shows the library's error dialog, and checks renderer block-list files.
//
//   opengl-check [check] [options]     the start-up check (the default command)
//   opengl-check dialog --cause C ...  the error dialog
//   opengl-check list lint|match ...   block-list files
//
// Exit status: 0 success, 1 the check failed / problems found / renderer blocked,
// 2 bad arguments, 3 anything else (one line on stderr).

#include "CommandLine.h"
#include "Commands.h"

#include <glog/logging.h>

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <exception>

namespace {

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

const char usage[] = "Usage: opengl-check [check] [--strategy tolerant|strict] [--settings FILE] [options]\n"
                     "       opengl-check dialog --cause CAUSE [options]\n"
                     "       opengl-check list lint FILE\n"
                     "       opengl-check list match FILE RENDERER\n"
                     "       opengl-check COMMAND --help\n";

int dispatch(const QStringList& arguments)
{
    const QString first = arguments.value(0);
    if (first == QLatin1String("--version")) {
        QTextStream(stdout) << "opengl-check " << QApplication::applicationVersion() << '\n';
        return ExitSuccess;
    }
    if (first.isEmpty() || first.startsWith(QLatin1Char('-')))
        return runCheckCommand(arguments);
    const QStringList rest = arguments.mid(1);
    if (first == QLatin1String("check"))
        return runCheckCommand(rest);
    if (first == QLatin1String("dialog"))
        return runDialogCommand(rest);
    if (first == QLatin1String("list"))
        return runListCommand(rest);
    throw UsageError("unknown command '" + first.toStdString() + "'\n\n" + usage);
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

    try {
        return dispatch(QApplication::arguments().mid(1));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "opengl-check: %s", e.what());
        return ExitUsage;
    } catch (const std::exception& e) {
        QByteArray message(e.what());
        std::fprintf(stderr, "opengl-check: %s\n", message.replace('\n', ' ').constData());
    } catch (...) {
        std::fprintf(stderr, "opengl-check: an unknown exception escaped\n");
    }
    return ExitError;
}

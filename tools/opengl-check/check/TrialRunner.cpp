// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "TrialRunner.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace OpenglCheck {

namespace {

constexpr int maxReportBytes = 1 << 20; // a report is a few KiB

// This process's environment with the step's change, and the child's own locations.
std::vector<std::string> childEnvironment(const TrialStep& step, const QString& directory)
{
    QStringList removed = step.unset;
    for (const QString& assignment : step.set)
        removed.append(assignment.section(QLatin1Char('='), 0, 0));
    removed << QStringLiteral("XDG_CONFIG_HOME") << QStringLiteral("XDG_DATA_HOME");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const QString name = QString::fromLocal8Bit(*entry).section(QLatin1Char('='), 0, 0);
        if (!removed.contains(name))
            environment.emplace_back(*entry);
    }
    for (const QString& assignment : step.set)
        environment.push_back(assignment.toLocal8Bit().toStdString());
    environment.push_back("XDG_CONFIG_HOME=" +
                          QFile::encodeName(directory + QLatin1String("/config")).toStdString());
    environment.push_back("XDG_DATA_HOME=" +
                          QFile::encodeName(directory + QLatin1String("/data")).toStdString());
    return environment;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> list;
    for (std::string& text : strings)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

void readReport(const QByteArray& report, TrialResult& result)
{
    const QJsonObject json = QJsonDocument::fromJson(report).object();
    if (json.isEmpty()) {
        result.outcome = QStringLiteral("error");
        return;
    }
    result.outcome = json.value(QLatin1String("outcome")).toString(QStringLiteral("error"));
    const QJsonObject probe = json.value(QLatin1String("probe")).toObject();
    result.renderer = probe.value(QLatin1String("renderer")).toString().left(256);
    result.softwareRendering = probe.value(QLatin1String("softwareRasterizer")).toBool();
    result.situation = json.value(QLatin1String("conclusion"))
                           .toObject()
                           .value(QLatin1String("situation"))
                           .toString()
                           .left(64);
}

// What a child process of the tool gave: its report, and how it ended.
struct ChildRun
{
    bool started = false;
    bool timedOut = false;
    bool crashed = false;
    QByteArray output;
    double seconds = 0;
};

// Runs the program with these arguments and environment, its standard output read up to a bound,
// its standard error thrown away, for at most milliseconds; one that overruns is killed.
ChildRun runChild(std::vector<std::string> arguments, std::vector<std::string> environment, int milliseconds)
{
    ChildRun run;
    QElapsedTimer clock;
    clock.start();
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return run;
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child's signals as a process starts with them, not as the tool's watcher blocked them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        return run;
    }
    run.started = true;
    for (;;) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd readable{output[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(left));
        if (ready <= 0)
            continue; // interrupted, or the time is up: the loop's head decides
        char buffer[16384];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (run.output.size() + got <= maxReportBytes)
            run.output.append(buffer, int(got));
    }
    ::close(output[0]);
    // A child that closed its output and lingers gets the rest of its time, no more.
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            break;
        if (run.timedOut || clock.elapsed() >= milliseconds) {
            run.timedOut = true;
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::usleep(2000);
    }
    run.crashed = !run.timedOut && WIFSIGNALED(status);
    run.seconds = double(clock.elapsed()) / 1000.0;
    return run;
}

// The program itself, as the kernel knows it: not a name that PATH or a renamed file could redirect.
const char* const program = "/proc/self/exe";

TrialResult runTrial(const TrialStep& step, int milliseconds)
{
    TrialResult result;
    result.step = step;
    result.outcome = QStringLiteral("not-started");
    QTemporaryDir directory;
    if (!directory.isValid())
        return result;
    // Inside the child's own configuration directory, where a check run as root accepts it.
    const QString settings = directory.filePath(QStringLiteral("config/settings.ini"));
    QDir().mkpath(directory.filePath(QStringLiteral("config")));
    const ChildRun run = runChild({program, "check", "--json", "--no-try", "--strategy", "tolerant",
                                   "--settings", QFile::encodeName(settings).toStdString()},
                                  childEnvironment(step, directory.path()), milliseconds);
    result.seconds = run.seconds;
    if (!run.started)
        return result;
    if (run.timedOut)
        result.outcome = QStringLiteral("timed-out");
    else if (run.crashed)
        result.outcome = QStringLiteral("crashed");
    else
        readReport(run.output, result);
    return result;
}

} // namespace

QList<TrialResult> runTrials(const QList<TrialStep>& steps, int budgetMilliseconds)
{
    QList<TrialResult> results;
    QElapsedTimer clock;
    clock.start();
    for (const TrialStep& step : steps.mid(0, maxTrials)) {
        const qint64 left = std::min<qint64>(budgetMilliseconds, allTrialsSeconds * 1000) - clock.elapsed();
        if (left <= 0)
            break;
        results.append(runTrial(step, int(std::min<qint64>(left, trialSeconds * 1000))));
    }
    return results;
}

std::optional<QList<EglPlatformState>> eglPlatformsOfChild()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    const ChildRun run = runChild({program, "check", "--egl-platforms"}, environment, trialSeconds * 1000);
    if (!run.started || run.timedOut || run.crashed)
        return std::nullopt;
    return eglPlatformsFromJson(QJsonDocument::fromJson(run.output).array());
}

} // namespace OpenglCheck

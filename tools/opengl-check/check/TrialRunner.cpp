// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "TrialRunner.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

TrialResult runTrial(const TrialStep& step, const QString& program, int milliseconds)
{
    TrialResult result;
    result.step = step;
    result.outcome = QStringLiteral("not-started");
    QElapsedTimer clock;
    clock.start();
    QTemporaryDir directory;
    int output[2];
    if (!directory.isValid() || ::pipe2(output, O_CLOEXEC) != 0)
        return result;
    // Inside the child's own configuration directory, where a check run as root accepts it.
    const QString settings = directory.filePath(QStringLiteral("config/settings.ini"));
    QDir().mkpath(directory.filePath(QStringLiteral("config")));
    std::vector<std::string> arguments{QFile::encodeName(program).toStdString(),
                                       "check",
                                       "--json",
                                       "--no-try",
                                       "--strategy",
                                       "tolerant",
                                       "--settings",
                                       QFile::encodeName(settings).toStdString()};
    std::vector<std::string> environment = childEnvironment(step, directory.path());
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
        return result;
    }
    QByteArray report;
    bool timedOut = false;
    for (;;) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{output[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[16384];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (report.size() + got <= maxReportBytes)
            report.append(buffer, int(got));
    }
    ::close(output[0]);
    // A child that closed its output and lingers gets the rest of its time, no more.
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            break;
        if (timedOut || clock.elapsed() >= milliseconds) {
            timedOut = true;
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::usleep(2000);
    }
    result.seconds = double(clock.elapsed()) / 1000.0;
    if (timedOut)
        result.outcome = QStringLiteral("timed-out");
    else if (WIFSIGNALED(status))
        result.outcome = QStringLiteral("crashed");
    else
        readReport(report, result);
    return result;
}

} // namespace

QList<TrialResult> runTrials(const QList<TrialStep>& steps)
{
    QList<TrialResult> results;
    // The program itself, as the kernel knows it: not a name that PATH or a renamed file could redirect.
    const QString program = QStringLiteral("/proc/self/exe");
    QElapsedTimer clock;
    clock.start();
    for (const TrialStep& step : steps.mid(0, maxTrials)) {
        const qint64 left = allTrialsSeconds * 1000 - clock.elapsed();
        if (left <= 0)
            break;
        results.append(runTrial(step, program, int(std::min<qint64>(left, trialSeconds * 1000))));
    }
    return results;
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check's trials, measured as users meet them: every sample is a fresh process of the tool
// with the real probe. A failing run (MESA_GL_VERSION_OVERRIDE=2.1: the check fails, and the tool
// tries the start without the variable in a child process of its own) against a passing run on the
// same display, in turn, so that each pair shares the machine's state. Printed are the medians of
// each side's wall time, of the tool's own peak memory, of the largest peak of any process of the
// run (the trials' children among them), and of the ratios within a pair. The goals: a failing
// run with its trials within 1.5 s of wall time and 2 times the memory of a passing run.
//
//   scripts/with-display build/bench/bench_check_trials [--samples N]

#include "Median.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Sample
{
    double wallMs = 0;
    double toolPeakMib = 0; // the tool's own process
    double runPeakMib = 0;  // the largest of the tool and its trials' children
    int exitCode = -1;
};

// One run of the tool in a fresh process, through a shell-free spawn; its children's peak is read
// in a process of its own (this one's RUSAGE_CHILDREN would keep the largest of all earlier runs).
Sample runTool(const std::string& tool, const std::vector<std::string>& extraEnvironment, const QString& home)
{
    Sample sample;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        if (text.rfind("MESA_GL_VERSION_OVERRIDE=", 0) != 0 && text.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
            text.rfind("XDG_DATA_HOME=", 0) != 0)
            environment.push_back(text);
    }
    environment.push_back("XDG_CONFIG_HOME=" + home.toStdString() + "/config");
    environment.push_back("XDG_DATA_HOME=" + home.toStdString() + "/data");
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = tool;
    std::string json = "--json";
    char* argv[] = {program.data(), json.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return sample;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
    }
    sample.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sample.toolPeakMib = double(usage.ru_maxrss) / 1024.0;
    sample.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    return sample;
}

// The same run from a helper process, whose RUSAGE_CHILDREN then holds this run's descendants only.
Sample sampleRun(const std::string& tool, const std::vector<std::string>& extraEnvironment,
                 const QString& home)
{
    int result[2];
    if (::pipe(result) != 0)
        return {};
    const pid_t helper = ::fork();
    if (helper == 0) {
        ::close(result[0]);
        Sample sample = runTool(tool, extraEnvironment, home);
        rusage all{};
        ::getrusage(RUSAGE_CHILDREN, &all);
        sample.runPeakMib = double(all.ru_maxrss) / 1024.0;
        [[maybe_unused]] const ssize_t written = ::write(result[1], &sample, sizeof sample);
        ::_exit(0);
    }
    ::close(result[1]);
    Sample sample;
    if (::read(result[0], &sample, sizeof sample) != ssize_t(sizeof sample))
        sample = Sample();
    ::close(result[0]);
    ::waitpid(helper, nullptr, 0);
    return sample;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int samples = 15;
    const QStringList arguments = app.arguments();
    const int at = int(arguments.indexOf(QStringLiteral("--samples")));
    if (at >= 0 && at + 1 < arguments.size())
        samples = std::max(1, arguments.at(at + 1).toInt());
    const std::string tool = OPENGL_CHECK_PATH;
    QTemporaryDir home;
    std::vector<double> passWall, failWall, passTool, failTool, passRun, failRun, wallRatio, peakRatio;
    int failures = 0;
    for (int i = 0; i < samples; ++i) {
        const Sample pass = sampleRun(tool, {}, home.path());
        const Sample fail = sampleRun(tool, {"MESA_GL_VERSION_OVERRIDE=2.1"}, home.path());
        if (pass.exitCode != 0 || fail.exitCode != 1) {
            ++failures;
            continue;
        }
        passWall.push_back(pass.wallMs);
        failWall.push_back(fail.wallMs);
        passTool.push_back(pass.toolPeakMib);
        failTool.push_back(fail.toolPeakMib);
        passRun.push_back(pass.runPeakMib);
        failRun.push_back(fail.runPeakMib);
        wallRatio.push_back(fail.wallMs / pass.wallMs);
        peakRatio.push_back(fail.runPeakMib / pass.runPeakMib);
    }
    std::printf("pairs %zu (%d with an unexpected exit status left out)\n", passWall.size(), failures);
    std::printf("passing run   wall %.1f ms, tool peak %.1f MiB, run peak %.1f MiB\n", median(passWall),
                median(passTool), median(passRun));
    std::printf("failing run   wall %.1f ms, tool peak %.1f MiB, run peak %.1f MiB (with its trials)\n",
                median(failWall), median(failTool), median(failRun));
    std::printf("failing/passing within a pair: wall %.2f, run peak %.2f\n", median(wallRatio),
                median(peakRatio));
    return passWall.empty() ? 1 : 0;
}

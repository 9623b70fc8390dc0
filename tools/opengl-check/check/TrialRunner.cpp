// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "TrialRunner.h"

#include "SignalCleanup.h"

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
#include <sys/prctl.h>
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

// Moves a descriptor onto target, clearing close-on-exec (dup2 onto itself would keep it).
// Async-signal-safe: it runs between fork and exec.
bool moveOnto(int fd, int target)
{
    if (fd == target)
        return ::fcntl(fd, F_SETFD, 0) == 0;
    return ::dup2(fd, target) == target;
}

// The child's side of the fork, up to exec: only async-signal-safe calls, since the tool has other
// threads whose locks the child may have copied held. It leads a process group of its own, so that
// the tool can kill whatever it forks in turn, and is killed when the tool dies, even by SIGKILL.
// An exec that fails writes its errno to failure, which exec closes when it succeeds.
[[noreturn]] void becomeChild(pid_t parent, char* const* argv, char* const* envp, int output, int failure)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) // the tool died before the line above: nobody would kill this child
        ::_exit(127);
    // The child's signals as a process starts with them, not as the tool's watcher blocked them;
    // the dispositions first, so that an unblocked signal never reaches a handler of the tool's.
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &defaultAction, nullptr); // SIGKILL, SIGSTOP and libc's own refuse
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Out of the way of descriptors 0 to 2 before they are replaced (a tool started with one of
    // them closed gets the pipe's there).
    if (output < 3)
        output = ::fcntl(output, F_DUPFD_CLOEXEC, 3);
    if (failure < 3)
        failure = ::fcntl(failure, F_DUPFD_CLOEXEC, 3);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int discard = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int error = EBADF;
    if (output >= 0 && failure >= 0 && input >= 0 && discard >= 0 && moveOnto(input, 0) &&
        moveOnto(output, 1) && moveOnto(discard, 2)) {
        ::execve(argv[0], argv, envp);
        error = errno;
    }
    if (failure >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(failure, &error, sizeof error);
    }
    ::_exit(127);
}

// Starts the program in a child process, its standard output to output. Returns its pid, or -1
// when it could not start. directory is the child's temporary directory, which a signal that ends
// the tool meanwhile removes, after killing the child's group.
pid_t startChild(std::vector<char*>& argv, std::vector<char*>& envp, int output, const QString& directory)
{
    int failure[2];
    if (::pipe2(failure, O_CLOEXEC) != 0)
        return -1;
    // Named before the fork: a signal between the fork and the group's naming leaves the
    // directory to nobody otherwise (the child dies with the tool all the same).
    SignalCleanup::childOnSignal(0, directory);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0)
        becomeChild(parent, argv.data(), envp.data(), output, failure[1]);
    ::close(failure[1]);
    if (child < 0) {
        ::close(failure[0]);
        return -1;
    }
    // The group exists before it is killed, whichever of the two runs first.
    ::setpgid(child, child);
    SignalCleanup::childOnSignal(child, directory);
    int error = 0;
    ssize_t got;
    while ((got = ::read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(failure[0]);
    if (got == 0)
        return child; // exec closed the pipe: the program runs
    SignalCleanup::childOnSignal(0, directory);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
}

// Runs the program with these arguments and environment, its standard output read up to a bound,
// its standard error thrown away, for at most milliseconds; one that overruns is killed with all
// that it forked (its process group), and so is what it leaves behind when it ends in time.
ChildRun runChild(std::vector<std::string> arguments, std::vector<std::string> environment, int milliseconds,
                  const QString& directory = QString())
{
    ChildRun run;
    QElapsedTimer clock;
    clock.start();
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return run;
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    const pid_t child = startChild(argv, envp, output[1], directory);
    ::close(output[1]);
    if (child < 0) {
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
    // A child that closed its output and lingers gets the rest of its time, no more. It is waited
    // for without being reaped, so that its pid still names its group when the group is killed.
    for (;;) {
        siginfo_t info = {};
        const int waited = ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((waited == 0 && info.si_pid == child) || (waited < 0 && errno != EINTR))
            break;
        if (run.timedOut || clock.elapsed() >= milliseconds) {
            run.timedOut = true;
            break;
        }
        ::usleep(2000);
    }
    ::kill(-child, SIGKILL);
    SignalCleanup::childOnSignal(0, directory);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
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
                                  childEnvironment(step, directory.path()), milliseconds, directory.path());
    // Removed here rather than by the destructor, so that a signal meanwhile still finds it named.
    directory.remove();
    SignalCleanup::childOnSignal(0, QString());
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

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// A small host process for the tests of what happens at a host's exit: it sets the check's
// download or probe going (early, or in the check itself) and then ends, as an application does.
//
//   check_host [--hung-resolver] [--early] [--check]
//     --hung-resolver  host names go to a resolver that never answers
//     --early          StartOpenglCheck(Strict) right after the application object exists
//     --check          InitializeOpengl(Strict) with a fixed probe, then print the download's verdict
//     --report         with --check: also print "error: TEXT" (the download's) and "took N ms"
//     --exit-in-check MS  with --check: exit(0) from a timer MS ms into the check, while it waits
//                      for the list; prints the threads left at exit as --real-probe does
// Then it returns from main; the download server is NORVANE_DOWNLOAD_SERVER.
//
//   check_host --real-probe [--wait-for-go] [--start-probe | --early | --early-tolerant]
//              [--probe-check tolerant|strict] [--fork-check] [--exit MOMENT] [Qt's options]
//     --real-probe     a QApplication and the real probe instead of the fixed one
//     --wait-for-go    print "ready" and wait for a line on stdin before the early start
//     --start-probe    OglManager::StartProbe(); --early-tolerant: StartOpenglCheck(Tolerant)
//     --probe-check    InitializeOpengl with that strategy; prints "check passed", "check failed:
//                      REASON" or "check threw: WHAT", then waits for a line on stdin when
//                      --wait-for-go was given (so that a test can wake a stopped X server first)
//     --fork-check     fork(); the child runs a Tolerant check, prints "child: …" and _exit()s, and
//                      the parent waits for it before it goes on
//     --exit MOMENT    how the host ends: "return" from main (the default); "exit" (exit(0) right
//                      after the early start), "exit-after-answer" (1.5 s later), "exit-after-check";
//                      "event-loop" (from a timer); "static-exit" (main returns, then a static
//                      object's destructor calls exit(0)); "static-probe" (exit(0) from main, then
//                      a static object's destructor starts and asks the probe)
// It prints "early start at NS" (std::chrono::steady_clock) right after the early start and, as
// the last thing the process does, "probe threads at exit: N" and "download threads at exit: N",
// the threads of the probe and of the download still running (not those the kernel is ending).

#include "support/ResolverStandIn.h"

#include <OpenglSwitcherAPI/OpenglCheckOutcome.h>
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FixedOglInfoSource.h>
#include <host/ISettingsManager.h>
#include <host/OglManager.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

class NoSettings : public Norvane::App::ISettingsManager
{
public:
    bool Contains(const std::string&) const override { return false; }
    void Remove(const std::string&) override {}
    int GetInt(const std::string&, int defaultValue) const override { return defaultValue; }
    void SetInt(const std::string&, int) override {}
};

// The moment --exit names; set before the early start.
std::string exitMoment = "return";

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

// Whether the kernel has begun to end this thread. A thread that pthread_join() has returned for
// can still be listed in /proc until the kernel reaps it, but its flags (the ninth field of its
// stat) carry PF_EXITING from the start of its exit on, before the join can return.
bool threadIsExiting(const std::string& task)
{
    constexpr unsigned long exitingFlag = 0x4; // PF_EXITING
    std::ifstream stat("/proc/self/task/" + task + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true; // gone since it was listed
    // The name, in parentheses, may hold spaces: the fields after it are counted from its end.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string state, parent, group, session, terminal, terminalGroup;
    unsigned long flags = 0;
    fields >> state >> parent >> group >> session >> terminal >> terminalGroup >> flags;
    return (flags & exitingFlag) != 0;
}

// The threads with this name (the library's workers) that still run.
int threadsNamed(const std::string& name)
{
    int count = 0;
    for (const QString& entry :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const std::string task = entry.toStdString();
        std::ifstream comm("/proc/self/task/" + task + "/comm");
        std::string line;
        std::getline(comm, line);
        if (line == name && !threadIsExiting(task))
            ++count;
    }
    return count;
}

void reportThreadsAtExit()
{
    const std::string lines = "probe threads at exit: " + std::to_string(threadsNamed("norvane-probe")) +
                              "\ndownload threads at exit: " + std::to_string(threadsNamed("norvane-list")) +
                              "\n";
    std::fflush(stdout);
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, lines.data(), lines.size());
}

// Ends the process from the destructor of a static object: "static-exit" calls exit() there,
// "static-probe" asks the probe there and starts it again, as a host's own singleton might.
struct EndsInItsDestructor
{
    ~EndsInItsDestructor()
    {
        if (exitMoment == "static-exit") {
            std::exit(0);
        } else if (exitMoment == "static-probe") {
            try {
                Norvane::Ogl::OglManager::GetInstance().StartProbe();
                Norvane::Ogl::OglManager::GetInstance().GetOglVersion();
            } catch (const std::exception&) {
            }
        }
    }
} endsInItsDestructor;

std::string checkWith(Norvane::App::InitializationStrategy strategy)
{
    Norvane::App::OpenglCheckOutcome outcome;
    try {
        Norvane::App::InitializeOpengl(std::make_shared<NoSettings>(), nullptr, nullptr, nullptr, strategy,
                                       outcome);
        return "check passed";
    } catch (const std::logic_error&) {
        std::string reason = outcome.failureReason();
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        return "check failed: " + reason;
    } catch (const std::exception& e) {
        std::string what = e.what();
        std::replace(what.begin(), what.end(), '\n', ' ');
        return "check threw: " + what;
    }
}

void waitForLine()
{
    std::string line;
    std::getline(std::cin, line);
}

int runRealProbe(int argc, char** argv)
{
    using namespace Norvane;
    std::atexit(reportThreadsAtExit);
    const QStringList arguments = [argc, argv] {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const int exitAt = arguments.indexOf(QStringLiteral("--exit"));
    if (exitAt > 0 && exitAt + 1 < arguments.size())
        exitMoment = arguments.at(exitAt + 1).toStdString();
    const int checkAt = arguments.indexOf(QStringLiteral("--probe-check"));
    const QString check =
        checkAt > 0 && checkAt + 1 < arguments.size() ? arguments.at(checkAt + 1) : QString();
    const bool waitForGo = arguments.contains(QStringLiteral("--wait-for-go"));

    QApplication app(argc, argv);
    if (waitForGo) {
        say("ready");
        waitForLine();
    }
    if (arguments.contains(QStringLiteral("--start-probe")))
        Ogl::OglManager::GetInstance().StartProbe();
    else if (arguments.contains(QStringLiteral("--early")))
        App::StartOpenglCheck(App::Strict);
    else if (arguments.contains(QStringLiteral("--early-tolerant")))
        App::StartOpenglCheck(App::Tolerant);
    say("early start at " + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count()));
    if (exitMoment == "exit")
        std::exit(0);
    if (exitMoment == "exit-after-answer") {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        std::exit(0);
    }
    if (arguments.contains(QStringLiteral("--fork-check"))) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            // A forked child ends with _exit(): exit() would run the exit handlers of libraries
            // whose threads stayed in the parent (QtDBus's on Qt 6.8 under xcb, libgallium's on
            // Mesa 26), and those wait for or join a thread the child does not have.
            say("child: " + checkWith(App::Tolerant));
            std::fflush(stdout);
            ::_exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        say("child status: " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)));
    }
    if (!check.isEmpty()) {
        say(checkWith(check == QLatin1String("strict") ? App::Strict : App::Tolerant));
        if (waitForGo)
            waitForLine();
    }
    if (exitMoment == "exit-after-check")
        std::exit(0);
    if (exitMoment == "event-loop") {
        QTimer::singleShot(0, &app, [] { std::exit(0); });
        return app.exec();
    }
    if (exitMoment == "static-probe")
        std::exit(0);
    say("returning from main");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace Norvane;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--real-probe")
            return runRealProbe(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("CheckHost"));
    const QStringList arguments = app.arguments();

    if (arguments.contains(QStringLiteral("--hung-resolver")))
        ResolverStandIn::setRule([](const std::string&) { return ResolverStandIn::Answer::never(); });
    Ogl::OglInfo info;
    info.setMajorVersion(4);
    info.setRenderer("Check Host Renderer");
    Ogl::OglManager::GetInstance().SetInfoSource(std::make_shared<Ogl::FixedOglInfoSource>(info));

    if (arguments.contains(QStringLiteral("--early")))
        App::StartOpenglCheck(App::Strict);
    const int exitInCheck = arguments.indexOf(QStringLiteral("--exit-in-check"));
    if (exitInCheck > 0 && exitInCheck + 1 < arguments.size()) {
        std::atexit(reportThreadsAtExit);
        QTimer::singleShot(arguments.at(exitInCheck + 1).toInt(), Qt::PreciseTimer, &app,
                           [] { std::exit(0); });
    }
    if (arguments.contains(QStringLiteral("--check"))) {
        App::OpenglCheckOutcome outcome;
        const auto checkStart = std::chrono::steady_clock::now();
        std::string result;
        try {
            App::InitializeOpengl(std::make_shared<NoSettings>(), nullptr, nullptr, nullptr, App::Strict,
                                  outcome);
            result = "passed";
        } catch (const std::logic_error&) {
            result = "failed";
        }
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - checkStart);
        std::cout << "verdict: " << outcome.downloadVerdictText() << std::endl << result << std::endl;
        if (arguments.contains(QStringLiteral("--report")))
            std::cout << "error: " << outcome.downloadError().toStdString() << std::endl
                      << "took " << took.count() << " ms" << std::endl;
    }
    std::cout << "returning from main" << std::endl;
    return 0;
}

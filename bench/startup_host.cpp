// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// One start of a host application, for bench_startup_processes: its QApplication, the early call
// (none, StartProbe() or StartOpenglCheck()), then blocking start-up work on the GUI thread
// (plugins, the project, the main window), then InitializeOpengl with the real probe. Prints the
// GUI thread's time in the early call and in the check, in milliseconds, and the process's peak
// resident memory so far:
//
//   early_ms=0.012 check_ms=1.234 outcome=success peak_kib=86016
//
//   bench_startup_host --strategy tolerant|strict --early none|probe|check [--work-ms 400]
//                      [--gl-version 2.1]
//
// --gl-version has Mesa report that version, so that a check can fail on a version below 3 with
// the real probe; a failure on a blocked renderer comes from the list the server answers with.

#include "support/FakeSettingsManager.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/OglManager.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <sys/resource.h>

using namespace Norvane;

namespace {

QString argumentAfter(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// Start-up work that keeps the GUI thread busy without an event loop, as loading plugins does.
void blockingWork(qint64 nanoseconds)
{
    QElapsedTimer busy;
    busy.start();
    volatile unsigned spin = 0;
    while (busy.nsecsElapsed() < nanoseconds)
        spin = spin + 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Before the display connection: Mesa reads it when the first context is made.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--gl-version") == 0)
            qputenv("MESA_GL_VERSION_OVERRIDE", argv[i + 1]);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setApplicationName(QStringLiteral("StartupBench"));
    const QStringList arguments = app.arguments();
    const App::InitializationStrategy strategy =
        argumentAfter(arguments, QStringLiteral("--strategy"), QStringLiteral("tolerant")) ==
                QLatin1String("strict")
            ? App::Strict
            : App::Tolerant;
    const QString early = argumentAfter(arguments, QStringLiteral("--early"), QStringLiteral("none"));
    const qint64 workMs =
        argumentAfter(arguments, QStringLiteral("--work-ms"), QStringLiteral("400")).toLongLong();

    QElapsedTimer timer;
    timer.start();
    if (early == QLatin1String("probe"))
        Ogl::OglManager::GetInstance().StartProbe();
    else if (early == QLatin1String("check"))
        App::StartOpenglCheck(strategy);
    const qint64 earlyNs = timer.nsecsElapsed();

    blockingWork(workMs * 1000000);

    const char* outcome = "success";
    timer.restart();
    try {
        App::InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr, strategy);
    } catch (const std::logic_error&) {
        outcome = "failed";
    }
    const qint64 checkNs = timer.nsecsElapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("early_ms=%.3f check_ms=%.3f outcome=%s peak_kib=%ld\n", double(earlyNs) / 1e6,
                double(checkNs) / 1e6, outcome, usage.ru_maxrss);
    return 0;
}

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// What the early probe costs a host's GUI thread, in a fresh process: the driver loads once per
// process, so only a new process shows what a user's start of the application pays. One run
// prints one line, the GUI thread's milliseconds in OglManager::StartProbe() and in the first
// query after it:
//
//   start_probe_ms 0.091 query_ms 0.004 version 4 route 3
//
// (the route is QtOglInfoSource::Route's number: how the answer was found).
// With --work MS the GUI thread is kept busy that long between the two, as a host's other
// start-up work would (default 400). Run it many times and take the medians, e.g.
//   for i in $(seq 15); do scripts/with-display build/bench/start_probe_cost; done

#include <host/OglManager.h>
#include <host/QtOglInfoSource.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void keepBusy(qint64 milliseconds)
{
    QElapsedTimer busy;
    busy.start();
    volatile unsigned spin = 0;
    while (busy.elapsed() < milliseconds)
        spin = spin + 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qint64 workMs = 400;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--work") == 0)
            workMs = std::strtol(argv[i + 1], nullptr, 10);

    Norvane::Ogl::OglManager& probe = Norvane::Ogl::OglManager::GetInstance();
    QElapsedTimer timer;
    timer.start();
    probe.StartProbe();
    const double startMs = double(timer.nsecsElapsed()) / 1e6;
    keepBusy(workMs);
    timer.restart();
    const int version = probe.GetOglVersion();
    const double queryMs = double(timer.nsecsElapsed()) / 1e6;
    const auto real = std::dynamic_pointer_cast<Norvane::Ogl::QtOglInfoSource>(probe.GetInfoSource());
    std::printf("start_probe_ms %.3f query_ms %.3f version %d route %d\n", startMs, queryMs, version,
                real ? int(real->route()) : -1);
    return 0;
}

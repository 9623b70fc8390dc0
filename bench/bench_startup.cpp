// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// A host application's start-up: its QApplication exists, then 150 ms of other start-up work
// (plugins, settings, the main window), then the OpenGL check (Tolerant, the real probe under the
// display). Without the early probe the check costs a context creation; with StartProbe() called
// right after the QApplication the probe runs during the other work, and the check only collects
// its answer.
//
// What it cannot see: every iteration runs in the same process, so the OpenGL driver loads only
// once, in the first, and later context creations find it loaded. That load is most of a real
// start's probe (about 60 ms of 75 ms under llvmpipe), and where StartProbe() costs it on the GUI
// thread this benchmark does not show it. bench_startup_processes measures in fresh processes.
//
// Counters: check_ms is what the check adds after the other work; the time is QApplication to the
// check's return.

#include "support/FakeSettingsManager.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/OglManager.h>
#include <host/QtOglInfoSource.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

using namespace Norvane;

namespace {

constexpr qint64 otherStartupWorkNs = 150'000'000;

// Start-up work that keeps the GUI thread busy, as loading plugins and building windows does.
void otherStartupWork()
{
    QElapsedTimer busy;
    busy.start();
    volatile unsigned spin = 0;
    while (busy.nsecsElapsed() < otherStartupWorkNs)
        spin = spin + 1;
}

void BM_HostStartup(benchmark::State& state)
{
    const bool early = state.range(0) != 0;
    state.SetLabel(early ? "with StartProbe()" : "without");
    double checkNs = 0;
    for (auto _ : state) {
        // A fresh real probe each time, as in a new process.
        Ogl::OglManager::GetInstance().SetInfoSource(std::make_shared<Ogl::QtOglInfoSource>());
        QElapsedTimer sinceApplication;
        sinceApplication.start();
        if (early)
            Ogl::OglManager::GetInstance().StartProbe();
        otherStartupWork();
        const qint64 beforeCheck = sinceApplication.nsecsElapsed();
        App::InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr,
                              App::Tolerant);
        const qint64 total = sinceApplication.nsecsElapsed();
        checkNs += double(total - beforeCheck);
        state.SetIterationTime(double(total) / 1e9);
    }
    state.counters["check_ms"] = checkNs / 1e6 / double(state.iterations());
}
BENCHMARK(BM_HostStartup)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Ogl::OglManager::GetInstance().SetInfoSource(nullptr);
    return 0;
}

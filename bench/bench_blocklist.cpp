// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Benchmarks of the renderer block list: reading and matching lists of growing size, a Strict
// check against a loopback server next to a Tolerant one, and the check's wall time when the
// server never answers or refuses the connection.

#include "BlockListEntries_p.h"
#include "BlockListFile_p.h"
#include "BlockListScan_p.h"

#include "support/FakeSettingsManager.h"
#include "support/LocalHttpServer.h"
#include "support/ReferenceReading.h"
#include "support/ResolverStandIn.h"
#include "support/SilentAddress.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FixedOglInfoSource.h>
#include <host/OglManager.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <sys/resource.h>

using namespace Norvane;

namespace {

// A list of renderer names of realistic length, none of which occurs in the probe's renderer.
QByteArray makeList(int entries)
{
    QByteArray list;
    list.reserve(entries * 32);
    for (int i = 0; i < entries; ++i)
        list += "Vendor Graphics Adapter " + QByteArray::number(i) + "\r\n";
    return list;
}

const char renderer[] = "llvmpipe (LLVM 15.0.6, 256 bits)";

void installProbe()
{
    Ogl::OglInfo info;
    info.setMajorVersion(4);
    info.setRenderer(renderer);
    Ogl::OglManager::GetInstance().SetInfoSource(std::make_shared<Ogl::FixedOglInfoSource>(info));
}

// The list file a benchmark reads; false where it could not be written whole.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BM_ReadAndMatch(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DevicesList"));
    const QByteArray list = makeList(static_cast<int>(state.range(0)));
    if (!writeFile(path, list)) {
        state.SkipWithError("cannot write the list");
        return;
    }
    const QString rendererText = QString::fromUtf8(renderer);
    for (auto _ : state) {
        // The check's own reading and matching, without its bound on the size, so that it is
        // measured also for lists far larger than a real one.
        QByteArray contents;
        BlockList::readDevicesListFile(path, BlockList::unlimitedBytes, contents);
        benchmark::DoNotOptimize(BlockList::scanDevicesList(contents, rendererText).matchedEntry);
    }
    state.SetBytesProcessed(state.iterations() * list.size());
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadAndMatch)->Arg(10)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The straightforward reading that the scan must agree with: every entry decoded into a list by
// the module's reader, then matched one by one as the tests' reference does.
void BM_ReadAndMatchEveryEntry(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DevicesList"));
    const QByteArray list = makeList(static_cast<int>(state.range(0)));
    if (!writeFile(path, list)) {
        state.SkipWithError("cannot write the list");
        return;
    }
    const QString rendererText = QString::fromUtf8(renderer);
    for (auto _ : state) {
        QList<QString> entries;
        BlockList::readDevicesList(path, entries, BlockList::unlimitedBytes);
        benchmark::DoNotOptimize(reference::firstBlockingEntry(entries, rendererText));
    }
    state.SetBytesProcessed(state.iterations() * list.size());
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadAndMatchEveryEntry)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// A list that is one long line costs what any list of its size costs: twice the bytes, twice
// the time (reading it rescanned the pending line after every block once, which was quadratic).
void BM_ReadOneLongLine(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DevicesList"));
    const QByteArray list(static_cast<int>(state.range(0)) << 20, 'x');
    if (!writeFile(path, list)) {
        state.SkipWithError("cannot write the list");
        return;
    }
    for (auto _ : state) {
        QList<QString> entries;
        BlockList::readDevicesList(path, entries, BlockList::unlimitedBytes);
        benchmark::DoNotOptimize(entries.size());
    }
    state.SetBytesProcessed(state.iterations() * list.size());
    state.counters["MiB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadOneLongLine)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

// A long renderer string against a list of the largest size the check reads, of short entries
// that get past any test of their first bytes and occur nowhere in it: the match must cost the
// list plus the renderer, not their product.
QByteArray pseudoRandomLetters(int count, quint32& seed)
{
    QByteArray letters(count, Qt::Uninitialized);
    for (char& c : letters) {
        seed = seed * 1664525u + 1013904223u;
        c = char('a' + (seed >> 24) % 26);
    }
    return letters;
}

void BM_MatchLongRenderer(benchmark::State& state)
{
    quint32 seed = 12345;
    const QString longRenderer = QString::fromLatin1(pseudoRandomLetters(10000, seed));
    QByteArray list;
    while (list.size() + 6 <= BlockList::devicesListMaxBytes) {
        QByteArray entry = pseudoRandomLetters(5, seed);
        if (longRenderer.contains(QLatin1String(entry)))
            continue;
        list += entry + '\n';
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockList::scanDevicesList(list, longRenderer).matchedEntry);
    state.SetBytesProcessed(state.iterations() * list.size());
    state.counters["renderer_chars"] = static_cast<double>(longRenderer.size());
    state.counters["entries"] = static_cast<double>(list.count('\n'));
}
BENCHMARK(BM_MatchLongRenderer)->Unit(benchmark::kMillisecond);

void runCheck(App::InitializationStrategy strategy)
{
    auto settings = std::make_shared<FakeSettingsManager>();
    App::InitializeOpengl(settings, nullptr, nullptr, nullptr, strategy);
}

void BM_CheckTolerant(benchmark::State& state)
{
    installProbe();
    for (auto _ : state)
        runCheck(App::Tolerant);
}
BENCHMARK(BM_CheckTolerant)->Unit(benchmark::kMicrosecond);

void BM_CheckStrictLoopback(benchmark::State& state)
{
    installProbe();
    LocalHttpServer server;
    LocalHttpServer::Response response;
    response.body = makeList(1000);
    server.setResponse(response);
    qputenv("NORVANE_DOWNLOAD_SERVER", server.baseUrl().toString().toUtf8());
    for (auto _ : state)
        runCheck(App::Strict);
}
BENCHMARK(BM_CheckStrictLoopback)->Unit(benchmark::kMicrosecond);

// Wall time of a Strict check whose server misbehaves: bounded by the 2000 ms timer.
void BM_CheckStrictUnreachable(benchmark::State& state)
{
    installProbe();
    LocalHttpServer server;
    LocalHttpServer::Response silent;
    silent.delivery = LocalHttpServer::Delivery::NeverAnswer;
    server.setResponse(silent);
    const bool neverAnswers = state.range(0) == 0;
    qputenv("NORVANE_DOWNLOAD_SERVER",
            (neverAnswers ? server.baseUrl() : LocalHttpServer::refusedUrl()).toString().toUtf8());
    state.SetLabel(neverAnswers ? "server never answers" : "port refused");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        runCheck(App::Strict);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_CheckStrictUnreachable)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Wall time of a Strict check until the list is taken, when the server's name answers a first
// address whose handshake never completes (a broken route) before the one that listens.
void BM_CheckStrictDeadFirstAddress(benchmark::State& state)
{
    installProbe();
    LocalHttpServer server(makeList(1000));
    const quint16 port = quint16(server.baseUrl().port());
    const std::string dead = state.range(0) == 0 ? "127.0.0.2" : "::1";
    state.SetLabel(state.range(0) == 0 ? "dead IPv4, then IPv4" : "dead IPv6, then IPv4");
    const SilentAddress silent(dead, port);
    if (!silent.ok()) {
        state.SkipWithError("cannot silence the address here");
        return;
    }
    const ResolverStandIn::Rule previousLookup = ResolverStandIn::setRule([dead](const std::string&) {
        return ResolverStandIn::Answer::of({dead, "127.0.0.1"});
    });
    qputenv("NORVANE_DOWNLOAD_SERVER", QStringLiteral("http://blocklist.test:%1").arg(port).toUtf8());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        runCheck(App::Strict);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    ResolverStandIn::setRule(previousLookup);
}
BENCHMARK(BM_CheckStrictDeadFirstAddress)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// CPU time of the whole process, all its threads, in milliseconds.
double processCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Wall time of a Strict check against a hostile server or resolver, which the 2000 ms from the
// download's start bound; cpu_ms_after is the CPU the process spends in the 300 ms after the
// check returned, with this thread asleep: what of the download still runs (nothing should).
void BM_CheckStrictHostile(benchmark::State& state)
{
    installProbe();
    LocalHttpServer server;
    LocalHttpServer::Response response;
    response.body = makeList(1000);
    const char* labels[] = {"header never ends", "header dripped", "resolver never answers", "body dripped"};
    state.SetLabel(labels[state.range(0)]);
    ResolverStandIn::Rule previousLookup;
    QString base = server.baseUrl().toString();
    switch (state.range(0)) {
    case 0:
        response.delivery = LocalHttpServer::Delivery::EndlessHeader;
        break;
    case 1:
        response.delivery = LocalHttpServer::Delivery::DripHeader;
        response.dripBytes = 1;
        break;
    case 2:
        previousLookup =
            ResolverStandIn::setRule([](const std::string&) { return ResolverStandIn::Answer::never(); });
        base = QStringLiteral("http://blocklist.test:%1").arg(server.baseUrl().port());
        break;
    default:
        response.delivery = LocalHttpServer::Delivery::Drip;
        break;
    }
    server.setResponse(response);
    qputenv("NORVANE_DOWNLOAD_SERVER", base.toUtf8());
    double cpuAfter = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        runCheck(App::Strict);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        const double before = processCpuMs();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cpuAfter += processCpuMs() - before;
    }
    state.counters["cpu_ms_after"] = cpuAfter / double(state.iterations());
    if (state.range(0) == 2)
        ResolverStandIn::setRule(previousLookup);
}
BENCHMARK(BM_CheckStrictHostile)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

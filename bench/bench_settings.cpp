// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The settings store at a start: the first write, which reads the file, changes one line and
// puts the new file in place, flushed to disk.
//
//   build/bench/bench_settings

#include <host/IniSettingsManager.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A file as QSettings writes it, and one that a user edited.
const QByteArray writtenByQSettings = "[General]\nopenglFailureCount=0\nshowSwitchDescription=1\n";
const QByteArray editedByHand = "; video editor settings, edited by hand\n[General]\n"
                                "openglFailureCount = 2 ; after the crash\nname=\"a, b\"\nlist=a,b\n\n"
                                "[Links]\nFAQ_URL_erroropengl=\"http://intranet/faq;local\"\n";

// Near the 16 MiB bound: 200,000 keys in 20,000 sections, each key twice, the counter last.
QByteArray largeFile()
{
    QByteArray bytes;
    for (int section = 0; section < 20000; ++section) {
        bytes += "[section" + QByteArray::number(section) + "]\n";
        for (int key = 0; key < 10; ++key)
            bytes +=
                "key" + QByteArray::number(key) + "=\"value, " + QByteArray::number(section) + "\" ; note\n";
        bytes += "key0=again\n";
    }
    return bytes + "[General]\nopenglFailureCount=3\n";
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Arg 0: a file written by QSettings; 1: a hand-edited file; 2: a large file (about 7 MiB).
// Each round starts from the file
// (written outside the timing), opens the store, and sets the failure counter.
void BM_SettingsFirstWrite(benchmark::State& state)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray bytes = state.range(0) == 0   ? writtenByQSettings
                             : state.range(0) == 1 ? editedByHand
                                                   : largeFile();
    for (auto _ : state) {
        state.PauseTiming();
        if (!writeFile(path, bytes)) {
            state.SkipWithError("cannot write the settings file");
            break;
        }
        state.ResumeTiming();
        Norvane::App::IniSettingsManager settings(path);
        settings.SetInt("openglFailureCount", 1);
        benchmark::DoNotOptimize(settings.GetInt("openglFailureCount", 0));
    }
}
BENCHMARK(BM_SettingsFirstWrite)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Opening the store and reading the two keys of the check, without writing.
void BM_SettingsRead(benchmark::State& state)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    if (!writeFile(path, editedByHand)) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    for (auto _ : state) {
        const Norvane::App::IniSettingsManager settings(path);
        benchmark::DoNotOptimize(settings.Contains("showSwitchDescription"));
        benchmark::DoNotOptimize(settings.GetInt("openglFailureCount", 0));
    }
}
BENCHMARK(BM_SettingsRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

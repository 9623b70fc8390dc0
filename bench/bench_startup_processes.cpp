// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// A host's start-up measured the way users start programs: every sample is a fresh process
// (bench_startup_host), so the OpenGL driver loads in each, as it does at every start of the
// application. Each host does 400 ms of blocking start-up work between its early call and the
// check. Cases: Tolerant; Strict against a server on 127.0.0.1 that answers in 300 ms; Strict
// against one that accepts and never answers. Each without an early call, with StartProbe() and
// with StartOpenglCheck(). Prints, per case, the medians of the GUI thread's time in the early
// call, in the check and in both.
//
// Then a failed check against a passed one, with StartOpenglCheck(): a blocked renderer (Strict,
// the server's list names it) against a list that does not, and OpenGL 2.1 (Tolerant) against
// the machine's own version. The two run in turn, pass then fail, so that each pair shares the
// machine's state; printed are the medians of each side and of the differences within a pair, in
// the GUI thread's time in the check and in peak memory.
//
//   scripts/with-display build/bench/bench_startup_processes [--samples N] [--work-ms MS]
//                                                           [--early none,probe,check]
//                                                           [--failure-only]

#include "Median.h"

#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample
{
    double earlyMs = 0;
    double checkMs = 0;
    QString outcome;
    double peakMib = 0;
};

// Runs one host to its end while this thread's event loop serves the local servers.
bool runHost(const QString& program, const QStringList& arguments, const QString& server, Sample& sample)
{
    QTemporaryDir data;
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"), server);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(program, arguments);
    QEventLoop loop;
    QObject::connect(&host, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (host.state() != QProcess::NotRunning)
        loop.exec();
    if (host.state() != QProcess::NotRunning) {
        host.kill();
        host.waitForFinished();
        return false;
    }
    const QRegularExpressionMatch match =
        QRegularExpression(
            QStringLiteral("early_ms=([0-9.]+) check_ms=([0-9.]+) outcome=(\\w+)(?: peak_kib=([0-9]+))?"))
            .match(QString::fromLocal8Bit(host.readAllStandardOutput()));
    if (!match.hasMatch())
        return false;
    sample.earlyMs = match.captured(1).toDouble();
    sample.checkMs = match.captured(2).toDouble();
    sample.outcome = match.captured(3);
    sample.peakMib = match.captured(4).toDouble() / 1024;
    return true;
}

struct Side
{
    const char* strategy;
    QString server;
    QStringList extra;
};

// Pass and fail in turn, samples pairs of fresh processes; false when a host failed to run or
// a side did not end as it should.
bool comparePaired(const char* name, const QString& program, const QString& workMs, int samples,
                   const Side& pass, const Side& fail)
{
    std::vector<double> passMs, failMs, deltaMs, passPeak, failPeak, deltaPeak;
    for (int i = 0; i < samples; ++i) {
        Sample passed, failed;
        const auto arguments = [&workMs](const Side& side) {
            return QStringList{QStringLiteral("--strategy"), QLatin1String(side.strategy),
                               QStringLiteral("--early"),    QStringLiteral("check"),
                               QStringLiteral("--work-ms"),  workMs} +
                   side.extra;
        };
        if (!runHost(program, arguments(pass), pass.server, passed) ||
            !runHost(program, arguments(fail), fail.server, failed))
            return false;
        if (passed.outcome != QLatin1String("success") || failed.outcome != QLatin1String("failed")) {
            std::fprintf(stderr, "%s: pass ended %s, fail ended %s\n", name, qPrintable(passed.outcome),
                         qPrintable(failed.outcome));
            return false;
        }
        passMs.push_back(passed.checkMs);
        failMs.push_back(failed.checkMs);
        deltaMs.push_back(failed.checkMs - passed.checkMs);
        passPeak.push_back(passed.peakMib);
        failPeak.push_back(failed.peakMib);
        deltaPeak.push_back(failed.peakMib - passed.peakMib);
    }
    std::printf("%-34s %9.2f %9.2f %9.2f %10.1f %10.1f %10.1f\n", name, median(passMs), median(failMs),
                median(deltaMs), median(passPeak), median(failPeak), median(deltaPeak));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int samplesAt = arguments.indexOf(QStringLiteral("--samples"));
    const int samples = samplesAt >= 0 ? arguments.value(samplesAt + 1).toInt() : 7;
    const int workAt = arguments.indexOf(QStringLiteral("--work-ms"));
    const QString workMs = workAt >= 0 ? arguments.value(workAt + 1) : QStringLiteral("400");
    const int earlyAt = arguments.indexOf(QStringLiteral("--early"));
    const QStringList chosen =
        (earlyAt >= 0 ? arguments.value(earlyAt + 1) : QStringLiteral("none,probe,check"))
            .split(QLatin1Char(','));
    const bool failureOnly = arguments.contains(QStringLiteral("--failure-only"));
    const QString host = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_host");

    // A list of a thousand entries, none of which names a real renderer.
    QByteArray list;
    for (int i = 0; i < 1000; ++i)
        list += "Imaginary Graphics Adapter " + QByteArray::number(i) + "\n";
    LocalHttpServer answering;
    LocalHttpServer::Response delayed;
    delayed.body = list;
    delayed.delivery = LocalHttpServer::Delivery::Delayed;
    delayed.delayMs = 300;
    answering.setResponse(delayed);
    LocalHttpServer silent;
    LocalHttpServer::Response never;
    never.delivery = LocalHttpServer::Delivery::NeverAnswer;
    silent.setResponse(never);
    // Answered at once, so that the pair differs in the verdict only.
    LocalHttpServer notBlocking;
    LocalHttpServer::Response plain;
    plain.body = list;
    notBlocking.setResponse(plain);
    LocalHttpServer blocking;
    LocalHttpServer::Response blocks;
    blocks.body = list + "llvmpipe\n";
    blocking.setResponse(blocks);

    struct Case
    {
        const char* name;
        const char* strategy;
        QString server;
    };
    const Case cases[] = {
        {"Tolerant", "tolerant", LocalHttpServer::refusedUrl().toString()},
        {"Strict, server answers in 300 ms", "strict", answering.baseUrl().toString()},
        {"Strict, silent server", "strict", silent.baseUrl().toString()},
    };
    const char* const earlyCalls[][2] = {
        {"none", "no early call"}, {"probe", "StartProbe()"}, {"check", "StartOpenglCheck()"}};

    if (!failureOnly) {
        std::printf(
            "%d fresh processes a row, %s ms of blocking work; medians in ms of the GUI thread's time\n",
            samples, qPrintable(workMs));
        std::printf("%-34s %-20s %9s %9s %9s  %s\n", "case", "early call", "early", "check", "sum",
                    "outcome");
    }
    for (const Case& c : cases) {
        if (failureOnly)
            break;
        for (const auto& early : earlyCalls) {
            if (!chosen.contains(QLatin1String(early[0])))
                continue;
            std::vector<double> earlyMs, checkMs, sumMs;
            QString outcome;
            for (int i = 0; i < samples; ++i) {
                Sample sample;
                if (!runHost(host,
                             {QStringLiteral("--strategy"), QLatin1String(c.strategy),
                              QStringLiteral("--early"), QLatin1String(early[0]), QStringLiteral("--work-ms"),
                              workMs},
                             c.server, sample)) {
                    std::fprintf(stderr, "bench_startup_host failed\n");
                    return 1;
                }
                earlyMs.push_back(sample.earlyMs);
                checkMs.push_back(sample.checkMs);
                sumMs.push_back(sample.earlyMs + sample.checkMs);
                outcome = sample.outcome;
            }
            std::printf("%-34s %-20s %9.2f %9.2f %9.2f  %s\n", c.name, early[1], median(earlyMs),
                        median(checkMs), median(sumMs), qPrintable(outcome));
            std::fflush(stdout);
        }
    }

    std::printf("\n%d pairs of fresh processes a row, StartOpenglCheck(), %s ms of blocking work; medians of "
                "the check's GUI-thread ms and of peak MiB\n",
                samples, qPrintable(workMs));
    std::printf("%-34s %9s %9s %9s %10s %10s %10s\n", "failure", "pass ms", "fail ms", "delta", "pass MiB",
                "fail MiB", "delta");
    const QString refused = LocalHttpServer::refusedUrl().toString();
    if (!comparePaired("Strict, renderer blocked", host, workMs, samples,
                       {"strict", notBlocking.baseUrl().toString(), {}},
                       {"strict", blocking.baseUrl().toString(), {}}) ||
        !comparePaired("Tolerant, OpenGL 2.1", host, workMs, samples, {"tolerant", refused, {}},
                       {"tolerant", refused, {QStringLiteral("--gl-version"), QStringLiteral("2.1")}})) {
        std::fprintf(stderr, "bench_startup_host failed\n");
        return 1;
    }
    return 0;
}

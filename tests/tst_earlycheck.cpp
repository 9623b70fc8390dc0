// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The check begun early: StartOpenglCheck() right after the application object, the check later.
// Whatever the server does, the check decides, logs, stores and calls the host exactly as it does
// without the early start; every mix of strategies is harmless; a host that ends with the
// download still running ends at once and stores nothing.

#include "support/CheckFixture.h"
#include "support/FakeSettingsManager.h"
#include "support/Fixture.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/PrivateXServer.h"
#include "support/RequiredTools.h"
#include "support/ShortBounds.h"

#include "BlockListAnswer_p.h"

#include <OpenglSwitcherAPI/OpenglCheckOutcome.h>
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <QDirIterator>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

#include <chrono>
#include <stdexcept>

using namespace Norvane::App;
using Delivery = LocalHttpServer::Delivery;

Q_DECLARE_METATYPE(LocalHttpServer::Response)

namespace {

// A line of a host's output that starts with the prefix, without the prefix; empty when none does.
QString lineAfter(const QString& output, const QString& prefix)
{
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QString();
}

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the process to end, at most the timeout; kills it past that. True when it ended.
bool endsWithin(QProcess& process, int timeoutMs)
{
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return true;
}

// Reads the process's output until a line begins with the prefix; empty past the timeout.
QString waitForLine(QProcess& process, const QString& prefix, QString& output, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        output += QString::fromLocal8Bit(process.readAllStandardOutput());
        if (output.contains(QStringLiteral("\n") + prefix) || output.startsWith(prefix)) {
            const QString rest = output.mid(output.indexOf(prefix));
            if (rest.contains(QLatin1Char('\n')))
                return rest.left(rest.indexOf(QLatin1Char('\n')));
        }
        if (process.state() == QProcess::NotRunning)
            return QString();
        process.waitForReadyRead(50);
    }
    return QString();
}

// Everything a check leaves behind that a host or a user could see.
struct CheckTrace
{
    QString result; // "Success", "logic_error" or the type and text of another exception
    std::vector<std::string> log;
    CallJournal journal;
    QByteArray cache;
    QString verdict;
    std::optional<int> storedCounter;

    bool operator==(const CheckTrace& other) const
    {
        return result == other.result && log == other.log && journal == other.journal &&
               cache == other.cache && verdict == other.verdict && storedCounter == other.storedCounter;
    }
};

char* describe(const CheckTrace& trace)
{
    QString text = QStringLiteral("result %1, verdict %2, cache '%3', log [")
                       .arg(trace.result, trace.verdict, QString::fromUtf8(trace.cache));
    for (const std::string& line : trace.log)
        text += QString::fromStdString(line) + QStringLiteral("; ");
    text += QStringLiteral("], calls [");
    for (const std::string& call : trace.journal)
        text += QString::fromStdString(call) + QStringLiteral("; ");
    return qstrdup(qPrintable(text + QLatin1Char(']')));
}

} // namespace

namespace QTest {
template <> char* toString(const CheckTrace& trace)
{
    return describe(trace);
}
} // namespace QTest

class tst_EarlyCheck : public QObject, private CheckFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
        QCoreApplication::setApplicationName(QStringLiteral("EarlyCheckTest"));
    }

    void init() { setUpCheckFixture("Mesa Intel(R) UHD Graphics 620"); }

    void cleanup() { tearDownCheckFixture(); }

    void sameOutcomeWithAndWithoutEarlyStart_data()
    {
        QTest::addColumn<LocalHttpServer::Response>("response");
        QTest::addColumn<QByteArray>("oldCache"); // empty: none
        QTest::addColumn<bool>("probeThrows");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("verdict"); // empty: the check ended before its outcome
        QTest::addColumn<QByteArray>("cacheAfter");

        const QByteArray list("GeForce 210\nRadeon HD 3000\n");
        const QByteArray blocking("GeForce 210\nUHD Graphics\n");
        QTest::newRow("pass") << answer(200, list) << QByteArray() << false << "Success"
                              << "taken" << list;
        QTest::newRow("blocked renderer") << answer(200, blocking) << QByteArray() << false << "logic_error"
                                          << "taken" << blocking;
        QTest::newRow("404 with an old cache that blocks")
            << answer(404, "gone\n") << QByteArray("UHD\n") << false << "logic_error"
            << "not a 200 answer" << QByteArray("UHD\n");
        QTest::newRow("silent server, old cache")
            << answer(200, list, Delivery::NeverAnswer) << QByteArray("Nothing\n") << false << "Success"
            << "timed out" << QByteArray("Nothing\n");
        QTest::newRow("cut body, old cache that blocks")
            << answer(200, list, Delivery::ResetMidBody) << QByteArray("UHD\n") << false << "logic_error"
            << "body not as long as its Content-Length" << QByteArray("UHD\n");
        // The version query's exception fails the probe; the renderer query's leaves the check,
        // after the list was stored.
        QTest::newRow("throwing probe") << answer(200, list) << QByteArray() << true
                                        << "runtime_error: probe failed" << QString() << list;
    }

    void sameOutcomeWithAndWithoutEarlyStart()
    {
        QFETCH(LocalHttpServer::Response, response);
        QFETCH(QByteArray, oldCache);
        QFETCH(bool, probeThrows);
        QFETCH(QString, result);
        QFETCH(QString, verdict);
        QFETCH(QByteArray, cacheAfter);
        m_server->setResponse(response);
        if (probeThrows)
            m_source->answer = []() -> Norvane::Ogl::OglInfo { throw std::runtime_error("probe failed"); };

        const CheckTrace late = strictCheck(oldCache, false);
        const CheckTrace early = strictCheck(oldCache, true);
        QCOMPARE(early, late);
        QCOMPARE(late.result, result);
        QCOMPARE(late.verdict, verdict);
        QCOMPARE(late.cache, cacheAfter);
        QCOMPARE(m_server->requests().size(), 2);
    }

    // A Tolerant check drops a download begun for Strict, and stores nothing; the next Strict
    // check downloads afresh.
    void tolerantCheckDropsAStrictStart()
    {
        m_server->setResponse(answer(200, "UHD Graphics\n"));
        StartOpenglCheck(Strict);
        auto settings = std::make_shared<FakeSettingsManager>();
        QCOMPARE(InitializeOpengl(settings, nullptr, nullptr, nullptr, Tolerant), Success);
        QVERIFY(!QFile::exists(cachePath()));
        QCOMPARE(settings->value("openglFailureCount"), std::optional<int>(0));

        m_server->setResponse(answer(200, "Nothing Like It\n"));
        QCOMPARE(strictVerdict(), QStringLiteral("taken"));
        QCOMPARE(readAll(cachePath()), QByteArray("Nothing Like It\n"));
    }

    // A Tolerant start begins no download: the Strict check makes its own, as without a start.
    void strictCheckAfterATolerantStart()
    {
        m_server->setResponse(answer(200, "Nothing Like It\n"));
        StartOpenglCheck(Tolerant);
        QTest::qWait(50);
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(strictVerdict(), QStringLiteral("taken"));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(readAll(cachePath()), QByteArray("Nothing Like It\n"));
    }

    // Two early starts make one download; a second check downloads afresh.
    void twoStartsAndTwoChecks()
    {
        m_server->setResponse(answer(200, "First List\n"));
        StartOpenglCheck(Strict);
        StartOpenglCheck(Strict);
        QCOMPARE(strictVerdict(), QStringLiteral("taken"));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(readAll(cachePath()), QByteArray("First List\n"));

        m_server->setResponse(answer(200, "Second List\n"));
        QCOMPARE(strictVerdict(), QStringLiteral("taken"));
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(readAll(cachePath()), QByteArray("Second List\n"));
    }

    // An early download that has already answered is collected as it is; nothing waits for the
    // server again, and the check still stores and reads back what came.
    void answerThatCameDuringTheHostsWork()
    {
        m_server->setResponse(answer(200, "UHD Graphics\n"));
        StartOpenglCheck(Strict);
        QTRY_COMPARE(m_server->requests().size(), 1);
        QTest::qWait(100); // the host's own start-up, with its event loop running
        QVERIFY(!QFile::exists(cachePath()));
        QCOMPARE(strictVerdict(), QStringLiteral("taken"));
        QCOMPARE(readAll(cachePath()), QByteArray("UHD Graphics\n"));
        QCOMPARE(m_server->requests().size(), 1);
    }

    // A host that ends while the download or a hung lookup runs ends at once and stores nothing;
    // one whose check met a hung lookup ends too. "Exits" is the assertion: how long it takes is
    // the benchmark's business (a hang would last as long as the resolver, here for ever).
    void hostEndsWhileTheDownloadRuns_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("server"); // "silent" or "by name"
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("shortBound"); // the download's bound made short, where a check waits it out
        QTest::newRow("early start, silent server") << QStringList{"--early"} << "silent"
                                                    << "" << true;
        QTest::newRow("early start, hung resolver") << QStringList{"--early", "--hung-resolver"} << "by name"
                                                    << "" << true;
        QTest::newRow("check, hung resolver, the real bound")
            << QStringList{"--check", "--hung-resolver"} << "by name"
            << "verdict: timed out\npassed\n"
            << false;
        QTest::newRow("early start and check, hung resolver")
            << QStringList{"--early", "--check", "--hung-resolver"} << "by name"
            << "verdict: timed out\npassed\n"
            << true;
        QTest::newRow("early start and check, silent server") << QStringList{"--early", "--check"} << "silent"
                                                              << "verdict: timed out\npassed\n"
                                                              << true;
    }

    void hostEndsWhileTheDownloadRuns()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, server);
        QFETCH(QString, output);
        QFETCH(bool, shortBound);
        m_server->setResponse(answer(200, "UHD\n", Delivery::NeverAnswer));
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        setShortBounds(env, {downloadBound}, shortBound);
        // The name is never looked up for real: the host's resolver is a stand-in that never answers.
        env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"),
                   server == QLatin1String("silent")
                       ? m_server->baseUrl().toString()
                       : QStringLiteral("http://blocklist.test:%1").arg(m_server->baseUrl().port()));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(CHECK_HOST_PATH), arguments);
        QVERIFY(host.waitForStarted());
        QEventLoop loop;
        connect(&host, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (host.state() != QProcess::NotRunning)
            loop.exec();
        const bool exited = host.state() == QProcess::NotRunning;
        if (!exited) {
            host.kill();
            host.waitForFinished();
        }
        QVERIFY2(exited, "the host did not end");
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(host.readAllStandardOutput()),
                 output + QStringLiteral("returning from main\n"));
        QDirIterator written(m_home->path(), QDir::Files | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        QVERIFY2(!written.hasNext(), qPrintable(written.next()));
    }

    // The check's wait for the list is a nested event loop, so a host's timer may end the process
    // from inside the check, while the download's worker loads libcurl, sets TLS up or waits for
    // the server: at any such moment, with or without the early start, over http and https, the
    // host ends with status 0 and no download thread left while exit() destroys what it uses.
    // Each row runs three fresh hosts: the moments are a few milliseconds wide.
    void hostExitsFromASlotWhileTheCheckWaits_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("early");
        QTest::addColumn<int>("delayMs");
        for (const char* scheme : {"http", "https"})
            for (const bool early : {false, true})
                for (const int delayMs : {0, 4, 8, 12, 16})
                    QTest::addRow("%s, %s, %d ms", scheme, early ? "early start" : "check only", delayMs)
                        << QString::fromLatin1(scheme) << early << delayMs;
    }

    void hostExitsFromASlotWhileTheCheckWaits()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, early);
        QFETCH(int, delayMs);
        // A server that never answers: the check is still waiting when the timer fires. Over
        // https the worker begins a handshake that nobody finishes.
        m_server->setResponse(answer(200, "UHD\n", Delivery::NeverAnswer));
        QUrl base = m_server->baseUrl();
        base.setScheme(scheme);
        QStringList arguments{"--check", "--exit-in-check", QString::number(delayMs)};
        if (early)
            arguments.prepend(QStringLiteral("--early"));
        for (int run = 0; run < 3; ++run) {
            QProcess host;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"), base.toString());
            host.setProcessEnvironment(env);
            host.start(QStringLiteral(CHECK_HOST_PATH), arguments);
            QVERIFY(host.waitForStarted());
            const bool ended = endsWithin(host, 60000);
            const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
            const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
            QVERIFY2(ended, qPrintable(QStringLiteral("the host did not end\n") + output + errors));
            QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
                     qPrintable(QStringLiteral("run %1: status %2\n").arg(run).arg(host.exitCode()) + output +
                                errors));
            QVERIFY2(output.contains(QStringLiteral("download threads at exit: 0\n")),
                     qPrintable(output + errors));
            QVERIFY2(!output.contains(QStringLiteral("verdict: ")),
                     qPrintable(output)); // ended inside the check
        }
        QDirIterator written(m_home->path(), QDir::Files | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        QVERIFY2(!written.hasNext(), qPrintable(written.next()));
    }

    // A host may end at any moment after the early start, from main, from its event loop or from
    // a static object's destructor, with the probe's answer there or not yet (not from another
    // thread: see the host guide): in a fresh process each time, it ends with status 0 and no
    // thread of the probe or the download left while exit() destroys what they use. What each
    // moment costs (from the early start to the process's end) is printed.
    void hostEndsAtAnyMomentAfterTheProbeStarts_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("moment");
        const QStringList moments{"return",     "exit",        "exit-after-answer", "exit-after-check",
                                  "event-loop", "static-exit", "static-probe"};
        for (const char* platform : {"offscreen", "xcb"})
            for (const QString& moment : moments)
                for (const char* start : {"--start-probe", "--early"})
                    QTest::addRow("%s, %s, %s", platform, start + 2, qPrintable(moment))
                        << platform << start << moment;
    }

    void hostEndsAtAnyMomentAfterTheProbeStarts()
    {
        QFETCH(QString, platform);
        QFETCH(QString, start);
        QFETCH(QString, moment);
        if (platform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP_MISSING_TOOL("needs an X server");
        QProcess host;
        QStringList arguments{"--real-probe", start, "--exit", moment, "-platform", platform};
        if (moment == QLatin1String("exit-after-check"))
            arguments << "--probe-check"
                      << "tolerant";
        host.start(QStringLiteral(CHECK_HOST_PATH), arguments);
        QVERIFY(host.waitForStarted());
        const bool ended = endsWithin(host, 60000);
        const qint64 endedAt = steadyNowNs();
        const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
        QVERIFY2(ended, qPrintable(QStringLiteral("the host did not end\n") + output + errors));
        QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
                 qPrintable(QStringLiteral("status %1\n").arg(host.exitCode()) + output + errors));
        QVERIFY2(output.contains(QStringLiteral("probe threads at exit: 0\ndownload threads at exit: 0\n")),
                 qPrintable(output + errors));
        const qint64 startedAt = lineAfter(output, QStringLiteral("early start at ")).toLongLong();
        QVERIFY(startedAt > 0);
        qInfo("ended %.1f ms after the early start", double(endedAt - startedAt) / 1e6);
    }

    // An X server that accepts the probe's connection and never answers it (here the host's own
    // server, stopped once the host is up): the check waits no longer than its bound and fails
    // with the reason, whichever way the probe was started; under Strict the renderer query, which
    // the check does not guard, throws the same. A host that ends meanwhile ends at once. The
    // check's wall time is printed.
    void silentDisplayServerDuringTheProbe_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // the start of the check's line; empty: exit
        QTest::addColumn<bool>("shortBound");  // the probe's bound made short; one row keeps the real one
        QTest::newRow("StartProbe, Tolerant check, the real bound")
            << QStringList{"--start-probe", "--probe-check", "tolerant"} << "check failed: " << false;
        QTest::newRow("StartOpenglCheck(Tolerant), Tolerant check")
            << QStringList{"--early-tolerant", "--probe-check", "tolerant"} << "check failed: " << true;
        QTest::newRow("StartOpenglCheck(Strict), Strict check")
            << QStringList{"--early", "--probe-check", "strict"} << "check threw: " << true;
        QTest::newRow("exit() while the probe waits")
            << QStringList{"--start-probe", "--exit", "exit"} << "" << true;
    }

    void silentDisplayServerDuringTheProbe()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QFETCH(bool, shortBound);
        PrivateXServer server;
        if (server.display().isEmpty())
            QSKIP_MISSING_TOOL("needs Xvfb");
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server.display());
        setShortBounds(env, {probeBound}, shortBound);
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(CHECK_HOST_PATH),
                   QStringList{"--real-probe", "--wait-for-go", "-platform", "xcb"} + arguments);
        QString output;
        QVERIFY2(!waitForLine(host, QStringLiteral("ready"), output, 30000).isEmpty(), qPrintable(output));
        server.stop();
        const qint64 goAt = steadyNowNs();
        host.write("go\n");
        if (!expected.isEmpty()) {
            const QString line = waitForLine(host, QStringLiteral("check "), output, 60000);
            const qint64 answeredAt = steadyNowNs();
            server.resume();
            host.write("end\n");
            QVERIFY2(line.startsWith(expected), qPrintable(output + host.readAllStandardError()));
            QVERIFY2(line.contains(QStringLiteral("the OpenGL probe did not answer within %1")
                                       .arg(boundText(boundInEffect(probeBound, shortBound)))),
                     qPrintable(line));
            qInfo("the check answered %.1f ms after the early start", double(answeredAt - goAt) / 1e6);
        }
        const bool ended = endsWithin(host, 60000);
        const qint64 endedAt = steadyNowNs();
        server.resume();
        output += QString::fromLocal8Bit(host.readAllStandardOutput());
        QVERIFY2(ended, qPrintable(QStringLiteral("the host did not end\n") + output));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("probe threads at exit: 0\n")), qPrintable(output));
        qInfo("the host ended %.1f ms after the early start", double(endedAt - goAt) / 1e6);
    }

    // Qt's offscreen platform opens DISPLAY's X server for GLX at its first context: one that
    // accepts and never answers (a dead forwarding; here a socket of the test) fails the check
    // within the probe's bound, with the reason, with or without the early start, and the host
    // ends with no probe thread left. The check's wall time is printed.
    void offscreenPlatformWithASilentDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // the start of the check's line
        QTest::newRow("no early start, Tolerant check")
            << QStringList{"--probe-check", "tolerant"} << "check failed: ";
        QTest::newRow("StartProbe, Tolerant check")
            << QStringList{"--start-probe", "--probe-check", "tolerant"} << "check failed: ";
        QTest::newRow("StartOpenglCheck(Strict), Strict check")
            << QStringList{"--early", "--probe-check", "strict"} << "check threw: ";
    }

    void offscreenPlatformWithASilentDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QLocalServer silent;
        QString silentDisplay;
        for (int number = 500; number < 600 && silentDisplay.isEmpty(); ++number) {
            const QString path = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(path) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            if (silent.listen(path))
                silentDisplay = QStringLiteral(":%1").arg(number);
        }
        if (silentDisplay.isEmpty())
            QSKIP("no socket could be made in /tmp/.X11-unix for the display stand-in");
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), silentDisplay);
        env.remove(QStringLiteral("QT_QPA_OFFSCREEN_NO_GLX"));
        // The bound is what matters, not its length: silentDisplayServerDuringTheProbe keeps the real one.
        setShortBounds(env, {probeBound});
        host.setProcessEnvironment(env);
        const qint64 startedAt = steadyNowNs();
        host.start(QStringLiteral(CHECK_HOST_PATH),
                   QStringList{"--real-probe", "-platform", "offscreen"} + arguments);
        QEventLoop loop; // the silent socket accepts in this thread's event loop
        connect(&host, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (host.state() != QProcess::NotRunning)
            loop.exec();
        const bool ended = endsWithin(host, 0);
        const qint64 endedAt = steadyNowNs();
        const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
        QVERIFY2(ended, qPrintable(QStringLiteral("the host did not end\n") + output));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        const QString line = output.section(QStringLiteral("\ncheck "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QString(QStringLiteral("check ") + line).startsWith(expected), qPrintable(output));
        QVERIFY2(line.contains(
                     QStringLiteral("the OpenGL probe did not answer within %1 on Qt platform 'offscreen'")
                         .arg(boundText(boundInEffect(probeBound, true)))),
                 qPrintable(line));
        QVERIFY2(output.contains(QStringLiteral("probe threads at exit: 0\n")), qPrintable(output));
        qInfo("the host ended %.1f ms after its start", double(endedAt - startedAt) / 1e6);
    }

    // The probe's own connection goes to the X server Qt uses, not to DISPLAY: with -display
    // naming a working server and DISPLAY a socket that accepts and never answers, the check
    // passes as it does without the early start.
    void probeGoesToTheDisplayQtUses()
    {
        PrivateXServer server;
        if (server.display().isEmpty())
            QSKIP_MISSING_TOOL("needs Xvfb");
        QLocalServer silent;
        QString silentDisplay;
        for (int number = 400; number < 500 && silentDisplay.isEmpty(); ++number) {
            const QString path = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(path) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            if (silent.listen(path))
                silentDisplay = QStringLiteral(":%1").arg(number);
        }
        QVERIFY(!silentDisplay.isEmpty());
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), silentDisplay);
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(CHECK_HOST_PATH),
                   QStringList{"--real-probe", "--start-probe", "--probe-check", "tolerant", "-platform",
                               "xcb", "-display", server.display()});
        QEventLoop loop; // the silent socket accepts in this thread's event loop
        connect(&host, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                &QEventLoop::quit);
        QTimer::singleShot(40000, &loop, &QEventLoop::quit);
        if (host.state() != QProcess::NotRunning)
            loop.exec();
        const bool ended = endsWithin(host, 0);
        const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
        QVERIFY2(ended, qPrintable(QStringLiteral("the host did not end\n") + output));
        QVERIFY2(output.contains(QStringLiteral("check passed\n")), qPrintable(output));
        QCOMPARE(host.exitCode(), 0);
    }

    // A child forked after the early start neither waits for its parent's probe nor stops it:
    // its own check passes, and so does the parent's.
    void forkedChildChecksOnItsOwn_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("start");
        for (const char* platform : {"offscreen", "xcb"})
            for (const char* start : {"--start-probe", "--early"})
                QTest::addRow("%s, %s", platform, start + 2) << platform << start;
    }

    void forkedChildChecksOnItsOwn()
    {
        if (qEnvironmentVariableIsSet("OPENGLSWITCHER_INSTRUMENTED"))
            QSKIP("the sanitizers report a forked child's exit as their own");
        QFETCH(QString, platform);
        QFETCH(QString, start);
        if (platform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP_MISSING_TOOL("needs an X server");
        QProcess host;
        host.start(QStringLiteral(CHECK_HOST_PATH),
                   QStringList{"--real-probe", start, "--fork-check", "--probe-check", "tolerant",
                               "-platform", platform});
        const bool ended = endsWithin(host, 60000);
        const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
        QVERIFY2(ended, qPrintable(QStringLiteral("the host did not end\n") + output));
        QVERIFY2(output.contains(QStringLiteral("child: check passed\n")) &&
                     output.contains(QStringLiteral("child status: 0\ncheck passed\n")),
                 qPrintable(output + host.readAllStandardError()));
        QCOMPARE(host.exitCode(), 0);
    }

private:
    // One Strict check from a fresh cache state, begun early or not, with everything it left.
    CheckTrace strictCheck(const QByteArray& oldCache, bool early)
    {
        QDir(m_home->path() + QStringLiteral("/Norvane")).removeRecursively();
        if (!oldCache.isEmpty()) {
            QDir().mkpath(QFileInfo(cachePath()).path());
            writeFixture(cachePath(), oldCache);
        }
        CheckTrace trace;
        m_source->journal = &trace.journal;
        auto settings = std::make_shared<FakeSettingsManager>(&trace.journal);
        settings->values["openglFailureCount"] = 2;
        OpenglCheckOutcome outcome;
        {
            LogCapture log(&trace.journal);
            if (early) {
                StartOpenglCheck(Strict);
                QTest::qWait(20); // the host's own start-up
            }
            try {
                InitializeOpengl(settings, nullptr, nullptr, nullptr, Strict, outcome);
                trace.result = QStringLiteral("Success");
            } catch (const std::logic_error&) {
                trace.result = QStringLiteral("logic_error");
            } catch (const std::runtime_error& e) {
                trace.result = QStringLiteral("runtime_error: ") + QString::fromStdString(e.what());
            }
            for (const LogCapture::Entry& entry : log.entries)
                trace.log.push_back(entry.message);
        }
        trace.verdict = QString::fromStdString(outcome.downloadVerdictText());
        m_source->journal = nullptr;
        trace.cache = readAll(cachePath());
        trace.storedCounter = settings->value("openglFailureCount");
        return trace;
    }

    QString strictVerdict()
    {
        OpenglCheckOutcome outcome;
        LogCapture log;
        try {
            InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr, Strict,
                             outcome);
        } catch (const std::logic_error&) {
        }
        return QString::fromStdString(outcome.downloadVerdictText());
    }
};

QTEST_GUILESS_MAIN(tst_EarlyCheck)
#include "tst_earlycheck.moc"

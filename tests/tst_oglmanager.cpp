// The process's OpenGL probe: its seam for other sources, and the real driver behind it.
//
// realDriver needs a display with OpenGL (Mesa's llvmpipe under Xvfb will do);
// platformWithoutOpengl runs under QT_QPA_PLATFORM=minimal, which has no OpenGL at all. The
// probe started ahead (StartProbe) must give every answer the probe on demand gives.

#include "support/FakeSettingsManager.h"
#include "support/LogCapture.h"
#include "support/ScriptedInfoSource.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FixedOglInfoSource.h>
#include <host/OglManager.h>
#include <host/QtOglInfoSource.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QProcess>
#include <QtTest>

#include <stdexcept>

using namespace Norvane::Ogl;

class tst_OglManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedSourceAnswersEveryQuery()
    {
        OglInfo info = oglInfo(3, "Fixed Renderer");
        info.minorVersion = 3;
        ScopedInfoSource installed(std::make_shared<FixedOglInfoSource>(info));
        OglManager& probe = OglManager::GetInstance();
        QCOMPARE(&probe, &OglManager::GetInstance());
        QCOMPARE(probe.GetOglVersion(), 3);
        QCOMPARE(probe.GetRenderer(), std::string("Fixed Renderer"));
        QCOMPARE(probe.GetVendor(), std::string("Test Vendor"));
        QCOMPARE(probe.GetVersionString(), std::string("3.0 Test"));
        QVERIFY(probe.GetInfo() == info);
    }

    void throwingSourceThrowsFromEveryQuery()
    {
        auto source = std::make_shared<ScriptedInfoSource>();
        source->answer = []() -> OglInfo { throw std::runtime_error("no driver"); };
        ScopedInfoSource installed(source);
        QVERIFY_EXCEPTION_THROWN(OglManager::GetInstance().GetOglVersion(), std::runtime_error);
        QVERIFY_EXCEPTION_THROWN(OglManager::GetInstance().GetRenderer(), std::runtime_error);
    }

    void nullSourceRestoresTheDriver()
    {
        OglManager::GetInstance().SetInfoSource(std::make_shared<FixedOglInfoSource>(oglInfo(9)));
        OglManager::GetInstance().SetInfoSource(nullptr);
        QVERIFY(std::dynamic_pointer_cast<QtOglInfoSource>(OglManager::GetInstance().GetInfoSource()));
    }

    void realDriver()
    {
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("runs where the platform has OpenGL");
        OglManager& probe = OglManager::GetInstance();
        const OglInfo info = probe.GetInfo();
        qInfo("GL_VERSION %s | GL_RENDERER %s | GL_VENDOR %s", info.versionString.c_str(),
              info.renderer.c_str(), info.vendor.c_str());
        QVERIFY2(info.majorVersion >= 3, info.versionString.c_str());
        QVERIFY(!info.renderer.empty());
        QVERIFY(!info.vendor.empty());
        // The number comes from the driver and agrees with the text it reports.
        QVERIFY2(info.versionString.find(std::to_string(info.majorVersion) + ".") != std::string::npos,
                 info.versionString.c_str());
        QCOMPARE(probe.GetOglVersion(), info.majorVersion);
    }

    // The same answer from a probe started ahead, on another thread where the platform allows.
    void startedProbeGivesTheSameAnswer()
    {
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("runs where the platform has OpenGL");
        qInfo("threaded OpenGL: %s", QOpenGLContext::supportsThreadedOpenGL() ? "yes" : "no");
        QtOglInfoSource onDemand;
        QtOglInfoSource early;
        early.StartProbe();
        early.StartProbe(); // a second call changes nothing
        QCOMPARE(early.Probe(), onDemand.Probe());
        QCOMPARE(early.Probe(), onDemand.Probe()); // and the answer is kept
    }

    // The check does the same with and without the early probe: result, log line and every call
    // to the settings store, for the real driver, a platform without OpenGL and a source that
    // throws (which an early start leaves alone).
    void checkIsTheSameWithAnEarlyProbe_data()
    {
        QTest::addColumn<bool>("realDriver");
        QTest::newRow("real driver") << true;
        QTest::newRow("throwing source") << false;
    }

    void checkIsTheSameWithAnEarlyProbe()
    {
        QFETCH(bool, realDriver);
        struct Run
        {
            bool passed = true;
            std::vector<std::string> log;
            CallJournal journal;
        };
        const auto check = [realDriver](bool early) {
            if (realDriver) {
                OglManager::GetInstance().SetInfoSource(std::make_shared<QtOglInfoSource>());
            } else {
                auto throwing = std::make_shared<ScriptedInfoSource>();
                throwing->answer = []() -> OglInfo { throw std::runtime_error("no driver here"); };
                OglManager::GetInstance().SetInfoSource(throwing);
            }
            if (early)
                OglManager::GetInstance().StartProbe();
            Run run;
            auto settings = std::make_shared<FakeSettingsManager>(&run.journal);
            settings->values["openglFailureCount"] = 2;
            LogCapture log;
            try {
                Norvane::App::InitializeOpengl(settings, nullptr, nullptr, nullptr, Norvane::App::Tolerant);
            } catch (const std::logic_error&) {
                run.passed = false;
            }
            for (const auto& entry : log.entries)
                run.log.push_back(entry.message);
            return run;
        };
        const Run onDemand = check(false);
        const Run early = check(true);
        OglManager::GetInstance().SetInfoSource(nullptr);
        QCOMPARE(early.passed, onDemand.passed);
        QCOMPARE(early.log, onDemand.log);
        QCOMPARE(early.journal, onDemand.journal);
        if (!realDriver || QGuiApplication::platformName() == QLatin1String("minimal"))
            QVERIFY(!early.passed);
    }

    // The check right behind the early start waits for its answer.
    void checkRacesTheEarlyProbe()
    {
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("runs where the platform has OpenGL");
        OglManager::GetInstance().SetInfoSource(std::make_shared<QtOglInfoSource>());
        OglManager::GetInstance().StartProbe();
        QCOMPARE(Norvane::App::InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr,
                                                nullptr, Norvane::App::Tolerant),
                 Norvane::App::Success);
        QVERIFY(OglManager::GetInstance().GetOglVersion() >= 3);
        OglManager::GetInstance().SetInfoSource(nullptr);
    }

    // An application may end while the probe still runs: it ends cleanly (under the sanitizers,
    // also without a leak).
    void exitWhileTheProbeRuns()
    {
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("runs where the platform has OpenGL");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TST_OGLMANAGER_EXIT_WHILE_PROBING"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void platformWithoutOpengl()
    {
        if (QGuiApplication::platformName() != QLatin1String("minimal"))
            QSKIP("runs under QT_QPA_PLATFORM=minimal");
        try {
            OglManager::GetInstance().GetOglVersion();
            QFAIL("the probe reported a version without OpenGL");
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            QVERIFY2(what.find("cannot create an OpenGL context") != std::string::npos, e.what());
            QVERIFY2(what.find("'minimal'") != std::string::npos, e.what());
        }
    }
};

int main(int argc, char** argv)
{
    // The child of exitWhileTheProbeRuns: start the probe and end at once.
    if (qEnvironmentVariableIsSet("TST_OGLMANAGER_EXIT_WHILE_PROBING")) {
        QGuiApplication app(argc, argv);
        OglManager::GetInstance().StartProbe();
        return 0;
    }
    QGuiApplication app(argc, argv);
    tst_OglManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_oglmanager.moc"

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The process's OpenGL probe: its seam for other sources, and the real driver behind it.
//
// realDriver needs a display with OpenGL (Mesa's llvmpipe under Xvfb will do);
// platformWithoutOpengl runs under QT_QPA_PLATFORM=minimal, which has no OpenGL at all. The
// probe started ahead (StartProbe) must give every answer the probe on demand gives, and take
// the whole probe off the GUI thread where the platform allows: under xcb (Xvfb) and Wayland
// (Weston, scripts/with-wayland) both.

#include "support/FakeSettingsManager.h"
#include "support/LogCapture.h"
#include "support/ScriptedInfoSource.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FixedOglInfoSource.h>
#include <host/OglManager.h>
#include <host/QtOglInfoSource.h>

#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QProcess>
#include <QSurfaceFormat>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <iterator>
#include <memory>
#include <stdexcept>

using namespace Norvane::Ogl;

namespace {

const char* routeName(QtOglInfoSource::Route route)
{
    switch (route) {
    case QtOglInfoSource::Route::NoAnswer:
        return "no answer";
    case QtOglInfoSource::Route::GuiThread:
        return "GUI thread";
    case QtOglInfoSource::Route::GuiSurfaceWorkerContext:
        return "GUI-thread surface, worker context";
    case QtOglInfoSource::Route::WorkerOwnX11Connection:
        return "worker with its own X connection";
    case QtOglInfoSource::Route::WorkerSurfacelessEgl:
        return "worker with surfaceless EGL";
    }
    return "?";
}

// Where the early probe must not touch the GUI thread: xcb and Wayland are asked on connections of
// the worker's own.
QtOglInfoSource::Route expectedEarlyRoute()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return QtOglInfoSource::Route::WorkerOwnX11Connection;
    if (platform.startsWith(QLatin1String("wayland")))
        return QtOglInfoSource::Route::WorkerSurfacelessEgl;
    return QOpenGLContext::supportsThreadedOpenGL() ? QtOglInfoSource::Route::GuiSurfaceWorkerContext
                                                    : QtOglInfoSource::Route::GuiThread;
}

std::string flag(const std::optional<bool>& value)
{
    return value ? (*value ? "yes" : "no") : "unknown";
}

std::string number(const std::optional<unsigned>& value)
{
    return value ? std::to_string(*value) : "unknown";
}

std::string describe(const OglInfo& info)
{
    const OglDeviceFacts device = info.device();
    return std::to_string(info.majorVersion()) + "." + std::to_string(info.minorVersion()) + " '" +
           info.versionString() + "' '" + info.renderer() + "' '" + info.vendor() + "' profile " +
           info.profile() + ", " + info.attempt() + ", GLSL '" + info.glslVersion() + "', " +
           std::to_string(info.extensionCount()) + " extensions, software by driver " +
           flag(device.softwareByDriver()) + ", direct " + flag(device.directRendering()) +
           ", device query '" + device.query() + "' ids " + number(device.pciVendorId()) + ":" +
           number(device.pciDeviceId()) + " memory " + number(device.videoMemoryMiB()) + " MiB, driver '" +
           device.driverVersion() + "' core '" + device.coreProfileVersion() + "' compatibility '" +
           device.compatibilityProfileVersion() + "' DRM '" + device.drmDeviceFile() + "'";
}

// One fact of an answer changed, for answerIsAValue: each of the context's and the device's.
struct FactChange
{
    const char* name;
    void (*change)(OglInfo& info);
};

template <typename Set> void changeDevice(OglInfo& info, Set set)
{
    OglDeviceFacts device = info.device();
    set(device);
    info.setDevice(device);
}

const FactChange factChanges[] = {
    {"major version", [](OglInfo& info) { info.setMajorVersion(5); }},
    {"minor version", [](OglInfo& info) { info.setMinorVersion(6); }},
    {"version string", [](OglInfo& info) { info.setVersionString("4.6 Changed"); }},
    {"renderer", [](OglInfo& info) { info.setRenderer("Changed Renderer"); }},
    {"vendor", [](OglInfo& info) { info.setVendor("Changed Vendor"); }},
    {"profile", [](OglInfo& info) { info.setProfile("core"); }},
    {"attempt", [](OglInfo& info) { info.setAttempt("3.2 core retry"); }},
    {"GLSL version", [](OglInfo& info) { info.setGlslVersion("4.60"); }},
    {"extension count", [](OglInfo& info) { info.setExtensionCount(7); }},
    {"device query",
     [](OglInfo& info) {
         changeDevice(info, [](OglDeviceFacts& d) { d.setQuery("EGL_EXT_device_query"); });
     }},
    {"software by driver",
     [](OglInfo& info) { changeDevice(info, [](OglDeviceFacts& d) { d.setSoftwareByDriver(false); }); }},
    {"direct rendering",
     [](OglInfo& info) { changeDevice(info, [](OglDeviceFacts& d) { d.setDirectRendering(true); }); }},
    {"PCI vendor",
     [](OglInfo& info) { changeDevice(info, [](OglDeviceFacts& d) { d.setPciVendorId(0x8086); }); }},
    {"PCI device",
     [](OglInfo& info) { changeDevice(info, [](OglDeviceFacts& d) { d.setPciDeviceId(0x46a6); }); }},
    {"video memory",
     [](OglInfo& info) { changeDevice(info, [](OglDeviceFacts& d) { d.setVideoMemoryMiB(2048); }); }},
    {"driver version",
     [](OglInfo& info) { changeDevice(info, [](OglDeviceFacts& d) { d.setDriverVersion("23.1.0"); }); }},
    {"core profile version",
     [](OglInfo& info) { changeDevice(info, [](OglDeviceFacts& d) { d.setCoreProfileVersion("4.6"); }); }},
    {"compatibility profile version",
     [](OglInfo& info) {
         changeDevice(info, [](OglDeviceFacts& d) { d.setCompatibilityProfileVersion("4.6"); });
     }},
    {"DRM device file",
     [](OglInfo& info) {
         changeDevice(info, [](OglDeviceFacts& d) { d.setDrmDeviceFile("/dev/dri/card1"); });
     }},
};

// The child of sameAnswerInAFreshProcess: the default surface format the host sets up, by name.
void setDefaultFormatByName(const QByteArray& name)
{
    QSurfaceFormat format;
    if (name == "opengl-es") {
        format.setRenderableType(QSurfaceFormat::OpenGLES);
    } else if (name == "core-3.3") {
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
    } else if (name == "compatibility-3.2-debug") {
        format.setVersion(3, 2);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setOption(QSurfaceFormat::DebugContext);
    }
    QSurfaceFormat::setDefaultFormat(format);
}

// Prints the early answer, its route and whether the probe on demand agrees; 0 when it does.
int compareEarlyWithOnDemand()
{
    QtOglInfoSource early;
    early.StartProbe();
    const OglInfo earlyInfo = early.Probe();
    QtOglInfoSource onDemand;
    const OglInfo onDemandInfo = onDemand.Probe();
    std::printf("early route: %s\nearly: %s\non demand route: %s\non demand: %s\n", routeName(early.route()),
                describe(earlyInfo).c_str(), routeName(onDemand.route()), describe(onDemandInfo).c_str());
    return earlyInfo == onDemandInfo ? 0 : 1;
}

// The child of windowsWhileTheProbeRuns: the probe started, and at once a main window shown and
// more windows made, shown and destroyed while it runs, as a host builds its user interface. On
// xcb every widget window sets Qt's GL integration up when it is first shown, as the first
// offscreen surface would. Prints the route and whether the answer equals the on-demand one.
int showWindowsWhileProbing(int argc, char** argv)
{
    QApplication app(argc, argv);
    OglManager::GetInstance().StartProbe();
    QWidget mainWindow;
    mainWindow.resize(320, 240);
    mainWindow.show();
    for (int i = 0; i < 4; ++i) {
        auto window = std::make_unique<QWidget>();
        window->resize(80 + i, 60);
        window->show();
        QCoreApplication::processEvents();
        window.reset();
    }
    QCoreApplication::processEvents();
    const OglInfo early = OglManager::GetInstance().GetInfo();
    const auto real = std::dynamic_pointer_cast<QtOglInfoSource>(OglManager::GetInstance().GetInfoSource());
    QtOglInfoSource onDemand;
    const OglInfo onDemandInfo = onDemand.Probe();
    std::printf("early route: %s\nearly: %s\non demand: %s\n", real ? routeName(real->route()) : "?",
                describe(early).c_str(), describe(onDemandInfo).c_str());
    return early == onDemandInfo ? 0 : 1;
}

} // namespace

class tst_OglManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedSourceAnswersEveryQuery()
    {
        OglInfo info = oglInfo(3, "Fixed Renderer");
        info.setMinorVersion(3);
        ScopedInfoSource installed(std::make_shared<FixedOglInfoSource>(info));
        OglManager& probe = OglManager::GetInstance();
        QCOMPARE(&probe, &OglManager::GetInstance());
        QCOMPARE(probe.GetOglVersion(), 3);
        QCOMPARE(probe.GetRenderer(), std::string("Fixed Renderer"));
        QCOMPARE(probe.GetVendor(), std::string("Test Vendor"));
        QCOMPARE(probe.GetVersionString(), std::string("3.0 Test"));
        QVERIFY(probe.GetInfo() == info);
    }

    // An answer is a value: a copy with one fact changed, the device's included, leaves the answer
    // it came from as it was and no longer equals it.
    void answerIsAValue_data()
    {
        QTest::addColumn<int>("fact");
        for (int fact = 0; fact < int(std::size(factChanges)); ++fact)
            QTest::newRow(factChanges[fact].name) << fact;
    }

    void answerIsAValue()
    {
        QFETCH(int, fact);
        const OglInfo original = oglInfo(4, "Original Renderer");
        const std::string before = describe(original);
        OglInfo copy = original;
        QVERIFY(copy == original);
        factChanges[fact].change(copy);
        QVERIFY(copy != original);
        QCOMPARE(describe(original), before);
        QVERIFY(describe(copy) != before);
    }

    // A moved-from answer, and a moved-from device, are still values: they read, compare and
    // take a new fact, and leave the value they went to as it was.
    void movedFromAnswerIsStillAValue()
    {
        const OglInfo original = oglInfo(4, "Original Renderer");
        const std::string before = describe(original);
        OglInfo source = original;
        const OglInfo moved(std::move(source));
        describe(source);
        QVERIFY(source == source);
        source.setRenderer("After The Move");
        QCOMPARE(source.renderer(), std::string("After The Move"));
        QCOMPARE(describe(moved), before);

        OglInfo assigned;
        OglInfo other = original;
        assigned = std::move(other);
        describe(other);
        other.setMajorVersion(9);
        QCOMPARE(other.majorVersion(), 9);
        QCOMPARE(describe(assigned), before);
        // A self-move, as an algorithm that swaps an element with itself makes it, through a
        // reference: written out, the compiler warns of it (-Wself-move).
        OglInfo& self = assigned;
        assigned = std::move(self);
        QCOMPARE(describe(assigned), before);

        OglDeviceFacts device = original.device();
        const OglDeviceFacts movedDevice(std::move(device));
        QVERIFY(movedDevice == original.device());
        device.setQuery("EGL_EXT_device_query");
        QCOMPARE(device.query(), std::string("EGL_EXT_device_query"));
        OglDeviceFacts assignedDevice;
        assignedDevice = std::move(device);
        device.setDriverVersion("1");
        QCOMPARE(assignedDevice.query(), std::string("EGL_EXT_device_query"));
        QVERIFY(movedDevice == original.device());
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
        qInfo("GL_VERSION %s | GL_RENDERER %s | GL_VENDOR %s", info.versionString().c_str(),
              info.renderer().c_str(), info.vendor().c_str());
        QVERIFY2(info.majorVersion() >= 3, info.versionString().c_str());
        QVERIFY(!info.renderer().empty());
        QVERIFY(!info.vendor().empty());
        // The number comes from the driver and agrees with the text it reports.
        QVERIFY2(info.versionString().find(std::to_string(info.majorVersion()) + ".") != std::string::npos,
                 info.versionString().c_str());
        QCOMPARE(probe.GetOglVersion(), info.majorVersion());
    }

    // The same answer from a probe started ahead, found off the GUI thread where the platform
    // allows.
    void startedProbeGivesTheSameAnswer()
    {
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("runs where the platform has OpenGL");
        QtOglInfoSource onDemand;
        QtOglInfoSource early;
        QCOMPARE(early.route(), QtOglInfoSource::Route::NoAnswer);
        early.StartProbe();
        early.StartProbe(); // a second call changes nothing
        QCOMPARE(early.Probe(), onDemand.Probe());
        QCOMPARE(early.Probe(), onDemand.Probe()); // and the answer is kept
        QCOMPARE(routeName(early.route()), routeName(expectedEarlyRoute()));
        QCOMPARE(routeName(onDemand.route()), routeName(QtOglInfoSource::Route::GuiThread));
    }

    // In a fresh process, where the driver loads on the worker: the same answer as the probe on
    // demand for the surface formats a host may set up, and for a driver below OpenGL 3.0, where
    // the 3.2 core retry follows (Mesa's version override caps every context, so the retry fails
    // and the default context's answer stands).
    void sameAnswerInAFreshProcess_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("versionOverride");
        QTest::addColumn<int>("major");
        QTest::newRow("default format") << "default"
                                        << "" << 0;
        QTest::newRow("OpenGL ES") << "opengl-es"
                                   << "" << 0;
        QTest::newRow("3.3 core") << "core-3.3"
                                  << "" << 0;
        QTest::newRow("3.2 compatibility, debug") << "compatibility-3.2-debug"
                                                  << "" << 0;
        QTest::newRow("driver below 3.0") << "default"
                                          << "2.1" << 2;
    }

    void sameAnswerInAFreshProcess()
    {
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("runs where the platform has OpenGL");
        QFETCH(QString, format);
        QFETCH(QString, versionOverride);
        QFETCH(int, major);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TST_OGLMANAGER_COMPARE_FORMAT"), format);
        if (!versionOverride.isEmpty())
            env.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), versionOverride);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        qInfo("%s", qUtf8Printable(output));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0,
                 qUtf8Printable(output + QString::fromUtf8(child.readAllStandardError())));
        QVERIFY2(output.contains(
                     QStringLiteral("early route: %1\n").arg(QLatin1String(routeName(expectedEarlyRoute())))),
                 qUtf8Printable(output));
        if (major != 0)
            QVERIFY2(output.contains(QStringLiteral("early: %1.").arg(major)), qUtf8Printable(output));
    }

    // A host builds its windows while the probe runs (the host guide tells it to): in fresh
    // processes, where both the worker and the first window set the driver up, nothing crashes,
    // nothing trips the sanitizers, the worker stays on its own route and the answer is the
    // on-demand one.
    void windowsWhileTheProbeRuns()
    {
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("runs where the platform has OpenGL");
        constexpr int runs = 6;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TST_OGLMANAGER_WINDOWS_WHILE_PROBING"), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(child.waitForFinished(60000));
            const QString output = QString::fromUtf8(child.readAllStandardOutput());
            const QString errors = QString::fromUtf8(child.readAllStandardError());
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QVERIFY2(child.exitCode() == 0,
                     qUtf8Printable(QStringLiteral("run %1\n").arg(run) + output + errors));
            QVERIFY2(
                output.contains(
                    QStringLiteral("early route: %1\n").arg(QLatin1String(routeName(expectedEarlyRoute())))),
                qUtf8Printable(output));
        }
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
            QtOglInfoSource::Route route = QtOglInfoSource::Route::NoAnswer;
        };
        const auto check = [realDriver](bool early) {
            std::shared_ptr<QtOglInfoSource> real;
            if (realDriver) {
                real = std::make_shared<QtOglInfoSource>();
                OglManager::GetInstance().SetInfoSource(real);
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
            if (real)
                run.route = real->route();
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
        else
            QCOMPARE(routeName(early.route), routeName(expectedEarlyRoute()));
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

    // An application may end while the probe still runs, or drop the source that runs it: it
    // ends cleanly (under the sanitizers, also without a leak).
    void exitWhileTheProbeRuns_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the application ends") << "application";
        QTest::newRow("the source goes first") << "source";
        QTest::newRow("exit() from a running event loop") << "event-loop";
    }

    void exitWhileTheProbeRuns()
    {
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("runs where the platform has OpenGL");
        QFETCH(QString, how);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TST_OGLMANAGER_EXIT_WHILE_PROBING"), how);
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
    const QByteArray exitHow = qgetenv("TST_OGLMANAGER_EXIT_WHILE_PROBING");
    if (!exitHow.isEmpty()) {
        QGuiApplication app(argc, argv);
        if (exitHow == "source") {
            QtOglInfoSource source;
            source.StartProbe();
            return 0;
        }
        OglManager::GetInstance().StartProbe();
        if (exitHow == "event-loop") {
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
            return app.exec();
        }
        return 0;
    }
    if (qEnvironmentVariableIsSet("TST_OGLMANAGER_WINDOWS_WHILE_PROBING"))
        return showWindowsWhileProbing(argc, argv);
    // The child of sameAnswerInAFreshProcess.
    const QByteArray compareFormat = qgetenv("TST_OGLMANAGER_COMPARE_FORMAT");
    if (!compareFormat.isEmpty()) {
        setDefaultFormatByName(compareFormat);
        QGuiApplication app(argc, argv);
        return compareEarlyWithOnDemand();
    }
    QGuiApplication app(argc, argv);
    tst_OglManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_oglmanager.moc"

// The process's OpenGL probe: its seam for other sources, and the real driver behind it.
//
// realDriver needs a display with OpenGL (Mesa's llvmpipe under Xvfb will do);
// platformWithoutOpengl runs under QT_QPA_PLATFORM=minimal, which has no OpenGL at all.

#include "support/ScriptedInfoSource.h"

#include <host/FixedOglInfoSource.h>
#include <host/OglManager.h>
#include <host/QtOglInfoSource.h>

#include <QGuiApplication>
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

QTEST_MAIN(tst_OglManager)
#include "tst_oglmanager.moc"

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check with the real probe on the test's display (llvmpipe under Xvfb: not accelerated,
// no device ids) on the sysfs trees of other machines: the GPUs it lists, the context's device,
// the conclusion and the variables it suggests, as text and as JSON that follows the schema.

#include "support/SysfsFixture.h"
#include "support/ToolRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(FixtureGpu)

using Environment = QMap<QString, QString>;

class tst_OpenglCheckGpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void machines_data()
    {
        QTest::addColumn<QList<FixtureGpu>>("machine");
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QString>("gpusRow");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("conclusion"); // a part of the sentence
        QTest::addColumn<QStringList>("tryVariables");
        const Environment plain;
        QTest::newRow("one GPU")
            << oneGpuMachine() << plain
            << "GPUs              card0 0000:00:02.0 Intel 8086:9bc4, driver i915, boot GPU\n"
            << "software-driver-missing"
            << "although the machine has the GPU Intel 8086:9bc4 at 0000:00:02.0 (driver i915)"
            << QStringList{};
        QTest::newRow("Intel and NVIDIA, Intel boots")
            << intelNvidiaMachine() << plain
            << "GPUs              card0 0000:00:02.0 Intel 8086:9bc4, driver i915, boot GPU\n"
               "                  card1 0000:01:00.0 NVIDIA 10de:1f99, driver nvidia 535.104.05\n"
            << "software-offload"
            << "while the GPU NVIDIA 10de:1f99 at 0000:01:00.0 (driver nvidia) sits idle."
            << QStringList{"__NV_PRIME_RENDER_OFFLOAD=1", "__GLX_VENDOR_LIBRARY_NAME=nvidia"};
        QTest::newRow("AMD and AMD")
            << amdAmdMachine() << plain
            << "GPUs              card0 0000:06:00.0 AMD 1002:1638, driver amdgpu, boot GPU\n"
               "                  card1 0000:03:00.0 AMD 1002:73df, driver amdgpu\n"
            << "software-offload"
            << "while the GPU AMD 1002:73df at 0000:03:00.0 (driver amdgpu) sits idle."
            << QStringList{"DRI_PRIME=1"};
        QTest::newRow("none") << QList<FixtureGpu>{} << plain
                              << "GPUs              none found (no DRM device in " + m_dir.path() +
                                     "/none/class/drm)\n"
                              << "software-no-gpu"
                              << "and the machine shows no GPU" << QStringList{};
        QTest::newRow("VNC session") << intelNvidiaMachine() << Environment{{"VNCDESKTOP", "host:1 (user)"}}
                                     << "Remote session    yes (vnc)\n"
                                     << "remote-session"
                                     << "The display is remote (VNC)" << QStringList{};
        QTest::newRow("Flatpak") << intelNvidiaMachine() << Environment{{"FLATPAK_ID", "com.norvane.Player"}}
                                 << "Sandbox           flatpak (com.norvane.Player)\n"
                                 << "sandbox"
                                 << "runs in a Flatpak sandbox (com.norvane.Player)" << QStringList{};
    }

    void machines()
    {
        QFETCH(QList<FixtureGpu>, machine);
        QFETCH(Environment, environment);
        QFETCH(QString, gpusRow);
        QFETCH(QString, situation);
        QFETCH(QString, conclusion);
        QFETCH(QStringList, tryVariables);
        const QString root = m_dir.filePath(
            QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0).toLower());
        writeSysfsFixture(root, machine);
        ToolRun run;
        run.env = environment;
        run.env.insert(QStringLiteral("OPENGL_CHECK_SYSFS_ROOT"), root);

        const ToolResult text = runTool(run);
        QVERIFY2(text.exitCode == 0, qPrintable(text.err));
        QVERIFY2(text.out.contains(gpusRow), qPrintable(text.out));
        QVERIFY2(text.out.contains(QLatin1String("Context device    vendor and device unknown, ")),
                 qPrintable(text.out));
        QVERIFY(text.out.contains(QLatin1String("Direct rendering  yes\n")));
        QVERIFY2(text.out.contains(QLatin1String("\nConclusion        ")) && text.out.contains(conclusion),
                 qPrintable(text.out));
        for (const QString& variable : tryVariables)
            QVERIFY2(text.out.section(QLatin1String("\nNext step         "), 1).contains(variable),
                     qPrintable(text.out));

        run.arguments = QStringList{QStringLiteral("--json")};
        const ToolResult json = runTool(run);
        QVERIFY2(json.exitCode == 0, qPrintable(json.err));
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(json.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(report.value(QLatin1String("gpus")).toArray().size(), machine.size());
        for (int i = 0; i < machine.size(); ++i) {
            const QJsonObject gpu = report.value(QLatin1String("gpus")).toArray().at(i).toObject();
            QCOMPARE(gpu.value(QLatin1String("vendorId")).toString(), hex4(machine[i].vendorId));
            QCOMPARE(gpu.value(QLatin1String("driver")).toString(), QString::fromLatin1(machine[i].driver));
            QCOMPARE(gpu.value(QLatin1String("bootGpu")).toBool(), machine[i].bootVga);
        }
        // llvmpipe: the driver says it is not accelerated and has no device ids.
        const QJsonObject device = report.value(QLatin1String("contextDevice")).toObject();
        QCOMPARE(device.value(QLatin1String("source")).toString(), QStringLiteral("GLX_MESA_query_renderer"));
        QCOMPARE(device.value(QLatin1String("accelerated")), QJsonValue(false));
        QVERIFY(device.value(QLatin1String("vendorId")).isNull());
        QVERIFY(device.value(QLatin1String("deviceId")).isNull());
        QVERIFY(device.value(QLatin1String("gpu")).isNull());
        QVERIFY(!device.value(QLatin1String("coreProfileVersion")).toString().isEmpty());
        QCOMPARE(report.value(QLatin1String("directRendering")), QJsonValue(true));
        const QJsonObject verdict = report.value(QLatin1String("conclusion")).toObject();
        QCOMPARE(verdict.value(QLatin1String("situation")).toString(), situation);
        QVERIFY(verdict.value(QLatin1String("sentence")).toString().contains(conclusion));
        QCOMPARE(verdict.value(QLatin1String("tryVariables")).toVariant().toStringList(), tryVariables);
    }

    // What sysfs holds reaches the terminal escaped: a driver name cannot send escape sequences.
    void sysfsTextIsEscaped()
    {
        const QString root = m_dir.filePath(QStringLiteral("escapes"));
        writeSysfsFile(root + QLatin1String("/class/drm/card0/device/uevent"),
                       "DRIVER=\x1b]0;owned\x07i915\nPCI_ID=8086:9BC4\nPCI_SLOT_NAME=0000:00:02.0\x1b[2J\n");
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("--probe-version"), QStringLiteral("4")};
        run.platform = QStringLiteral("offscreen");
        run.env = {{QStringLiteral("OPENGL_CHECK_SYSFS_ROOT"), root}};
        const ToolResult result = runTool(run);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(!result.out.contains(QLatin1Char('\x1b')) && !result.out.contains(QLatin1Char('\x07')),
                 qPrintable(result.out));
        QVERIFY2(result.out.contains(
                     QLatin1String("GPUs              card0 0000:00:02.0\\x1b[2J Intel 8086:9bc4, driver "
                                   "\\x1b]0;owned\\x07i915\n")),
                 qPrintable(result.out));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_OpenglCheckGpus)
#include "tst_openglcheck_gpus.moc"

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check with the real probe on the test's display (llvmpipe under Xvfb: not accelerated,
// no device ids) on the sysfs trees of other machines: the GPUs it lists, the context's device,
// the conclusion and the variables it suggests, as text and as JSON that follows the schema.

#include "support/PrivateXServer.h"
#include "support/SysfsFixture.h"
#include "support/ToolRunner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Runs opengl-check as a separate process and checks what it prints about machines that exist only
// as sysfs trees in a temporary directory. Each tree is written first, then the tool is pointed at
// it through OPENGL_CHECK_SYSFS_ROOT, while the OpenGL context itself comes from the display the
// suite runs on. The data functions describe machines, environments and expected results, and the
// matching test functions turn a row into one or two runs and compare the output. Where a report
// in the situations rows gives advice, the tool is run once more with that advice applied, and the
// second report has to differ from the first.
Q_DECLARE_METATYPE(FixtureGpu)

using Environment = QMap<QString, QString>;

namespace {

// Whether Mesa's driver of that name is installed here, as the tool would find it.
bool mesaDriverInstalled(const QString& name)
{
    // The multiarch directories, such as /usr/lib/x86_64-linux-gnu, are searched first, and
    // /usr/lib64 and /usr/lib are the fallback. A link whose target is gone does not count,
    // because isFile() follows links.
    for (const QString& dir :
         QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs))
        if (QFileInfo(QStringLiteral("/usr/lib/%1/dri/%2_dri.so").arg(dir, name)).isFile())
            return true;
    return QFileInfo(QStringLiteral("/usr/lib64/dri/%1_dri.so").arg(name)).isFile() ||
           QFileInfo(QStringLiteral("/usr/lib/dri/%1_dri.so").arg(name)).isFile();
}

// The major version of the Mesa that renders here, as the tool reports it; 0 where no Mesa does.
int mesaMajorVersion()
{
    // The static initialiser starts the tool once per test process, and later calls return the
    // stored number. The run takes the environment of the test itself, with no fixture and no
    // variable of a row.
    static const int major = [] {
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("--json")};
        const QJsonObject report = QJsonDocument::fromJson(runTool(run).out.toUtf8()).object();
        const QString version =
            report.value(QLatin1String("probe")).toObject().value(QLatin1String("version")).toString();
        // A version text that contains "Mesa 25." gives 25. A failed run needs no check of its
        // own: output that is not JSON becomes an empty object, the version an empty string,
        // nothing matches and the result is 0.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Mesa (\\d+)\\.")).match(version);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }();
    return major;
}

} // namespace

// The test functions share one temporary directory, so each of them, and each row, needs a
// subdirectory name of its own. Nothing else passes from one test to the next except the row
// counter m_rows.
class tst_OpenglCheckGpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every fixture is written below this directory. A failure in initTestCase makes Qt Test leave
    // out the test functions, so none of them runs on a path that does not exist.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void machines_data()
    {
        // The values streamed into a row must follow the order and the types of these columns, and
        // machines() fetches them by these names. A changed column needs all three places changed
        // together.
        QTest::addColumn<QList<FixtureGpu>>("machine");
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QString>("gpusRow");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("conclusion"); // a part of the sentence
        QTest::addColumn<QStringList>("tryVariables");
        const Environment plain;
        // The expected text ends in a newline, so it also proves that nothing follows "boot GPU"
        // on that line. The first word of a row's name becomes its directory in machines(), so no
        // two rows here may begin with the same word.
        QTest::newRow("one GPU")
            << oneGpuMachine() << plain
            << "GPUs              card0 0000:00:02.0 Intel 8086:9bc4, driver i915, boot GPU\n"
            << "software-driver-missing"
            << "although the machine has the GPU Intel 8086:9bc4 at 0000:00:02.0 (driver i915)"
            << QStringList{};
        // The idle GPU is no way out here: NVIDIA's library is missing, or offload was tried and
        // still reached llvmpipe; what is said is the boot GPU's failing driver.
        QTest::newRow("Intel and NVIDIA, Intel boots")
            << intelNvidiaMachine() << plain
            << "GPUs              card0 0000:00:02.0 Intel 8086:9bc4, driver i915, boot GPU\n"
               "                  card1 0000:01:00.0 NVIDIA 10de:1f99, driver nvidia 535.104.05\n"
            << "software-driver-missing"
            << "although the machine has the GPU Intel 8086:9bc4 at 0000:00:02.0 (driver i915): "
            << QStringList{};
        // The card numbers and the PCI addresses run in opposite directions here: card0 is at
        // 06:00.0 and card1 at 03:00.0. As both lines are compared as one string, the row fixes
        // the listing to the order of the cards.
        QTest::newRow("AMD and AMD")
            << amdAmdMachine() << plain
            << "GPUs              card0 0000:06:00.0 AMD 1002:1638, driver amdgpu, boot GPU\n"
               "                  card1 0000:03:00.0 AMD 1002:73df, driver amdgpu\n"
            << "software-driver-missing"
            << "Offload to the GPU AMD 1002:73df at 0000:03:00.0 (driver amdgpu) cannot help: "
            << QStringList{};
        // The expected path contains "/none" because machines() makes the directory from the row's
        // name. Renaming this row means changing the path in the text too.
        QTest::newRow("none") << QList<FixtureGpu>{} << plain
                              << "GPUs              none found (no DRM device in " + m_dir.path() +
                                     "/none/class/drm)\n"
                              << "software-no-gpu"
                              << "and the machine shows no GPU" << QStringList{};
        // The gpusRow column carries another line of the report in this row and the next, the one
        // about the session or the sandbox. The machine is the one with Intel and NVIDIA from
        // above, so the changed situation comes from the environment alone.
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
        // "Intel and NVIDIA, Intel boots" becomes the directory "intel", and "VNC session" becomes
        // "vnc".
        const QString root = m_dir.filePath(
            QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0).toLower());
        writeSysfsFixture(root, machine);
        ToolRun run;
        run.env = environment;
        // The root goes in after the row's own variables, so a row cannot redirect the tool to
        // another tree.
        run.env.insert(QStringLiteral("OPENGL_CHECK_SYSFS_ROOT"), root);

        // Without arguments the tool writes its text report. The same ToolRun is used again below
        // with --json, so both forms describe the same machine and environment.
        const ToolResult text = runTool(run);
        QVERIFY2(text.exitCode == 0, qPrintable(text.err));
        QVERIFY2(text.out.contains(gpusRow), qPrintable(text.out));
        QVERIFY2(text.out.contains(QLatin1String("Context device    vendor and device unknown, ")),
                 qPrintable(text.out));
        QVERIFY(text.out.contains(QLatin1String("Direct rendering  yes\n")));
        // The newline before the label makes sure that it starts a line of its own. The expected
        // part of the sentence is looked for in the whole output.
        QVERIFY2(text.out.contains(QLatin1String("\nConclusion        ")) && text.out.contains(conclusion),
                 qPrintable(text.out));
        for (const QString& variable : tryVariables)
            QVERIFY2(text.out.section(QLatin1String("\nNext step         "), 1).contains(variable),
                     qPrintable(text.out));

        run.arguments = QStringList{QStringLiteral("--json")};
        const ToolResult json = runTool(run);
        QVERIFY2(json.exitCode == 0, qPrintable(json.err));
        // An empty string from schemaViolation() means that the report follows the schema. Without
        // a validator this step is left out and the checks on single fields still run.
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(json.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
        // The number of GPUs is compared before the loop. QCOMPARE leaves the function when it
        // fails, so the index below stays inside both lists.
        QCOMPARE(report.value(QLatin1String("gpus")).toArray().size(), machine.size());
        for (int i = 0; i < machine.size(); ++i) {
            // GPUs are matched by position, so the tool has to report them in the order in which
            // the fixture lists them.
            const QJsonObject gpu = report.value(QLatin1String("gpus")).toArray().at(i).toObject();
            QCOMPARE(gpu.value(QLatin1String("vendorId")).toString(), hex4(machine[i].vendorId));
            QCOMPARE(gpu.value(QLatin1String("driver")).toString(), QString::fromLatin1(machine[i].driver));
            QCOMPARE(gpu.value(QLatin1String("bootGpu")).toBool(), machine[i].bootVga);
        }
        // llvmpipe: the driver says it is not accelerated and has no device ids.
        const QJsonObject device = report.value(QLatin1String("contextDevice")).toObject();
        QCOMPARE(device.value(QLatin1String("source")).toString(), QStringLiteral("GLX_MESA_query_renderer"));
        // Comparing with QJsonValue(false) demands a real false. With toBool(), a null or a
        // missing field would read as false too and pass.
        QCOMPARE(device.value(QLatin1String("accelerated")), QJsonValue(false));
        // isNull() holds for a field that is present with the value null. A missing key gives an
        // undefined value and fails, so the report has to name these fields even when it knows
        // nothing about them.
        QVERIFY(device.value(QLatin1String("vendorId")).isNull());
        QVERIFY(device.value(QLatin1String("deviceId")).isNull());
        QVERIFY(device.value(QLatin1String("gpu")).isNull());
        QVERIFY(!device.value(QLatin1String("coreProfileVersion")).toString().isEmpty());
        QCOMPARE(report.value(QLatin1String("directRendering")), QJsonValue(true));
        const QJsonObject verdict = report.value(QLatin1String("conclusion")).toObject();
        QCOMPARE(verdict.value(QLatin1String("situation")).toString(), situation);
        QVERIFY(verdict.value(QLatin1String("sentence")).toString().contains(conclusion));
        // The whole list is compared, so one variable too many fails as much as a missing one.
        QCOMPARE(verdict.value(QLatin1String("tryVariables")).toVariant().toStringList(), tryVariables);
    }

    // The situations a customer meets, with the real probe on a real X server (the suite's, or one
    // without GLX), another machine's sysfs tree and the environment: the situation's key, the
    // cause, the evidence in the sentence, the variables to try and to unset, the facts the report
    // names, as JSON that follows the schema.
    void situations_data()
    {
        QTest::addColumn<QList<FixtureGpu>>("machine");
        QTest::addColumn<Environment>("environment"); // a null value removes a variable
        QTest::addColumn<QString>("server");          // "suite", "no GLX"
        // The code belongs with the next columns: the rows that expect 1 also name a cause, while
        // those that expect 0 or 3 expect a null one.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("cause");    // empty: null
        QTest::addColumn<QString>("evidence"); // a part of the sentence
        QTest::addColumn<QStringList>("tryVariables");
        QTest::addColumn<QStringList>("unsetVariables");
        // Report fields ("a/b" for a nested one) and their values; "field~": one of its strings
        // contains the value.
        QTest::addColumn<QVariantMap>("facts");
        const QStringList none;
        const QString suite = QStringLiteral("suite");
        const QStringList nvidiaAsked{"__GLX_VENDOR_LIBRARY_NAME=nvidia", "__NV_PRIME_RENDER_OFFLOAD=1"};

        // The variable has to appear among the reported facts and still stay out of the variables
        // to unset: being reported is not the same as being blamed.
        QTest::newRow("QT_OPENGL, which Qt on Linux does not read")
            << oneGpuMachine() << Environment{{"QT_OPENGL", "software"}} << suite << 0
            << "software-driver-missing" << QString() << "although the machine has the GPU Intel 8086:9bc4"
            << none << none << QVariantMap{{"system/openglEnvironment/QT_OPENGL", "software"}};
        // Under Xvfb the variable changes nothing: its removal is tried, and it is not blamed.
        QTest::newRow("Qt forced to software on an Intel GPU")
            << oneGpuMachine() << Environment{{"QT_XCB_FORCE_SOFTWARE_OPENGL", "1"}} << suite << 0
            << "software-driver-missing" << QString() << "although the machine has the GPU Intel 8086:9bc4"
            << none << none
            << QVariantMap{{"trials/0/change/unset/0", "QT_XCB_FORCE_SOFTWARE_OPENGL"},
                           {"trials/0/outcome", "success"},
                           {"conclusion/nextStepTrial", "not-tried"}};
        // The expected sentence says that the library is not installed, which would be untrue on a
        // machine that has it. There the row is not added at all.
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/libGLX_nvidia.so.0")))
            QTest::newRow("NVIDIA offload asked, without NVIDIA's GLX library")
                << intelNvidiaMachine()
                << Environment{{"__NV_PRIME_RENDER_OFFLOAD", "1"}, {"__GLX_VENDOR_LIBRARY_NAME", "nvidia"}}
                << suite << 0 << "offload-unavailable" << QString()
                << "but NVIDIA's GLX library (libGLX_nvidia.so.0) is not installed" << none << none
                << QVariantMap{{"system/openglEnvironment/__NV_PRIME_RENDER_OFFLOAD", "1"}};
        // The outcome depends on the machine that runs the test, so the same lookup chooses both
        // the expected sentence and the expected facts. Without the driver no trial is expected.
        const bool radeonsi = mesaDriverInstalled(QStringLiteral("radeonsi"));
        // The GPU to offload to is card1, the one that did not boot. Its address 0000:03:00.0
        // turns into the value pci-0000_03_00_0, with colons and dot replaced by underscores.
        QTest::newRow("DRI_PRIME on AMD and AMD")
            << amdAmdMachine() << Environment{{"DRI_PRIME", "1"}} << suite << 0 << "offload-unavailable"
            << QString()
            << (radeonsi ? "and Mesa's driver for it (radeonsi_dri.so) is installed"
                         : "but Mesa's driver for it (radeonsi_dri.so) is not installed")
            // Tried: the render node it names still gives llvmpipe here, so it is not advised.
            << none << none
            << (radeonsi ? QVariantMap{{"trials/0/change/set/0", "DRI_PRIME=pci-0000_03_00_0"},
                                       {"conclusion/sentence~", "so that is not the way"}}
                         : QVariantMap());
        // Three Flatpak cases must stay apart: no GPU in sysfs is sandbox-no-gpu here, a GPU
        // without its device node is sandbox-no-device further down, and the Flatpak row of
        // machines_data(), whose machine has GPUs, is plain "sandbox".
        QTest::newRow("Flatpak without a GPU")
            << QList<FixtureGpu>{} << Environment{{"FLATPAK_ID", "com.norvane.Player"}} << suite << 0
            << "sandbox-no-gpu" << QString() << "sandbox (com.norvane.Player) that shows no GPU" << none
            << none << QVariantMap{{"sandbox", "flatpak"}};
        // The numbers 0x15ad and 0x0405 must show as 15ad:0405, so the leading zero of the device
        // id has to be kept.
        QTest::newRow("a virtual machine's adapter")
            << QList<FixtureGpu>{{0, "0000:00:0f.0", 0x15ad, 0x0405, "vmwgfx", true}} << Environment()
            << suite << 0 << "virtual-gpu" << QString()
            << "virtual machine's display adapter, VMware 15ad:0405" << none << none << QVariantMap();
        // All three variables are removed, so the tool has to choose the platform itself. The
        // facts keep that choice apart from the user's settings: qtPlatform is offscreen, while
        // QT_QPA_PLATFORM in the reported environment has no value.
        QTest::newRow("no display")
            << oneGpuMachine()
            << Environment{{"DISPLAY", QString()},
                           {"WAYLAND_DISPLAY", QString()},
                           {"QT_QPA_PLATFORM", QString()}}
            << suite << 1 << "no-display"
            << "unknown-opengl-error"
            << "neither DISPLAY nor WAYLAND_DISPLAY is set, so opengl-check ran on Qt's offscreen platform"
            << none << none
            << QVariantMap{{"system/qtPlatformChosenByTool", true},
                           {"system/qtPlatform", "offscreen"},
                           {"system/openglEnvironment/QT_QPA_PLATFORM", QVariant()}};
        // This row and the next differ in the server alone. Without GLX the integration has to
        // move from xcb_glx to xcb_egl, while the exit code, the situation and the sentence stay
        // the same.
        QTest::newRow("an X server without GLX")
            << QList<FixtureGpu>{} << Environment() << QStringLiteral("no GLX") << 0 << "software-no-gpu"
            << QString() << "the machine shows no GPU" << none << none
            << QVariantMap{{"glIntegration", "xcb_egl"}, {"xServerHasGlx", false}, {"xwayland", false}};
        QTest::newRow("an X server with GLX")
            << QList<FixtureGpu>{} << Environment() << suite << 0 << "software-no-gpu" << QString()
            << "the machine shows no GPU" << none << none
            << QVariantMap{
                   {"glIntegration", "xcb_glx"}, {"xServerHasGlx", true}, {"sysfsRootFromEnvironment", true}};
        // No compositor is needed under that name. The row expects xwayland to be true from the
        // two variables while the X connection goes to the suite's server.
        QTest::newRow("X11 in a Wayland session")
            << QList<FixtureGpu>{}
            << Environment{{"WAYLAND_DISPLAY", "wayland-elsewhere"}, {"QT_QPA_PLATFORM", "xcb"}} << suite << 0
            << "software-no-gpu" << QString() << "the machine shows no GPU" << none << none
            << QVariantMap{{"xwayland", true}};
        // Before Mesa 25 GLX loads its DRI driver from LIBGL_DRIVERS_PATH; from Mesa 25 on the DRI
        // drivers are stubs of libgallium, and a path without them no longer keeps GLX from it:
        // the variable changes nothing there, and is not blamed.
        const int mesa = mesaMajorVersion();
        if (mesa > 0 && mesa < 25)
            QTest::newRow("the driver's loader says why (Mesa before 25)")
                << oneGpuMachine() << Environment{{"LIBGL_DRIVERS_PATH", "/nonexistent"}} << suite << 1
                << "environment"
                << "unknown-opengl-error"
                << "(LIBGL_DRIVERS_PATH=/nonexistent)" << none << QStringList{"LIBGL_DRIVERS_PATH"}
                << QVariantMap{{"conclusion/nextStepTrial", "tried"},
                               {"driverLoaderMessages~",
                                "MESA-LOADER: failed to open swrast: /nonexistent/swrast_dri.so: "
                                "cannot open shared object file: No such file or directory "
                                "(search paths /nonexistent, suffix _dri)"}};
        else if (mesa >= 25)
            QTest::newRow("a driver path that GLX no longer needs (Mesa 25 on)")
                << oneGpuMachine() << Environment{{"LIBGL_DRIVERS_PATH", "/nonexistent"}} << suite << 0
                << "software-driver-missing" << QString() << "although the machine has the GPU Intel 8086:9bc4"
                << none << none << QVariantMap{{"driverLoaderMessages", QVariantList()}, {"outcome", "success"}};

        // Variables that change nothing here are not blamed: the facts say so, or their removal is
        // tried.
        const QList<QPair<const char*, const char*>> harmless{
            {"QT_XCB_GL_INTEGRATION", "xcb_glx"},
            {"QT_XCB_GL_INTEGRATION", "xcb_egl"},
            {"__GLX_VENDOR_LIBRARY_NAME", "mesa"},
            {"LIBGL_DRIVERS_PATH", "/usr/lib/" OPENGL_CHECK_TEST_MULTIARCH "/dri"},
            {"MESA_GL_VERSION_OVERRIDE", "abc"},
            {"MESA_GL_VERSION_OVERRIDE", "3.3"}};
        // The value is part of the row's name because two of the variables occur twice with
        // different values, and the names would otherwise be the same. All rows expect what the
        // machine gives without any variable.
        for (const auto& variable : harmless)
            QTest::addRow("harmless %s=%s", variable.first, variable.second)
                << oneGpuMachine() << Environment{{variable.first, variable.second}} << suite << 0
                << "software-driver-missing" << QString()
                << "although the machine has the GPU Intel 8086:9bc4" << none << none << QVariantMap();
        // One variable is enough to count as a request for offload, so the situation is
        // offload-unavailable. The next step has to name both variables, because the one that was
        // set is only half of the request.
        QTest::newRow("NVIDIA offload with one of its two variables")
            << intelNvidiaMachine() << Environment{{"__NV_PRIME_RENDER_OFFLOAD", "1"}} << suite << 0
            << "offload-unavailable" << QString() << "is asked for (__NV_PRIME_RENDER_OFFLOAD=1)" << none
            << none
            << QVariantMap{
                   {"conclusion/nextStep~", "__NV_PRIME_RENDER_OFFLOAD=1 __GLX_VENDOR_LIBRARY_NAME=nvidia"}};
        // The address and ids are those of the one-GPU machine, so the driver field alone moves
        // the situation from software-driver-missing to software-no-kernel-driver. The advice must
        // name kernel modules that suit the vendor.
        QTest::newRow("an Intel GPU without its kernel driver")
            << QList<FixtureGpu>{{0, "0000:00:02.0", 0x8086, 0x9bc4, "", true}} << Environment() << suite << 0
            << "software-no-kernel-driver" << QString() << "no GPU of the machine has a kernel driver" << none
            << none << QVariantMap{{"conclusion/nextStep~", "(i915, or xe for the newest Intel GPUs)"}};
        // The situation is the same as for the VMware adapter, but the next step has to be the one
        // written for Hyper-V.
        QTest::newRow("Hyper-V") << QList<FixtureGpu>{{0, "", 0x1414, 0x5353, "hyperv_drm", true}}
                                 << Environment() << suite << 0 << "virtual-gpu" << QString()
                                 << "Microsoft 1414:5353" << none << none
                                 << QVariantMap{
                                        {"conclusion/nextStep~", "Hyper-V's display adapter has no 3D"}};
        // The directory exists but has no "dri" in it. The WSL, Flatpak and container rows use it
        // in place of /dev, which makes the device nodes look absent whatever the test machine
        // has.
        const QString noDevices = m_dir.filePath(QStringLiteral("dev-without-dri"));
        QDir().mkpath(noDevices);
        // A machine without GPUs would otherwise be software-no-gpu. The row fixes that WSL is
        // recognised before that conclusion is drawn.
        QTest::newRow("WSL") << QList<FixtureGpu>{}
                             << Environment{{"WSL_DISTRO_NAME", "Debian"},
                                            {"OPENGL_CHECK_DEV_ROOT", noDevices}}
                             << suite << 0 << "wsl" << QString() << "runs under WSL" << none << none
                             << QVariantMap{{"situationFacts/wsl", true},
                                            {"conclusion/nextStep~", "wsl --update"}};
        // Sysfs still shows the GPU and only its device node is absent, which is what tells this
        // case from a sandbox without a GPU. The suggested command has to contain the application
        // id taken from FLATPAK_ID.
        QTest::newRow("Flatpak without --device=dri")
            << oneGpuMachine()
            << Environment{{"FLATPAK_ID", "com.norvane.Player"}, {"OPENGL_CHECK_DEV_ROOT", noDevices}}
            << suite << 0 << "sandbox-no-device" << QString() << "that was given no GPU device" << none
            << none
            << QVariantMap{
                   {"situationFacts/deviceNodes/dri", false},
                   {"situationFacts/eglPlatforms/2/platform", "surfaceless"},
                   {"situationFacts/eglPlatforms/2/state", "ok"},
                   {"conclusion/nextStep~", "flatpak override --user --device=dri com.norvane.Player"}};
        // The sentence names the directory that was really searched, so the expected text is built
        // from the replaced root and not from /dev.
        QTest::newRow("a container without /dev/dri")
            << oneGpuMachine() << Environment{{"container", "podman"}, {"OPENGL_CHECK_DEV_ROOT", noDevices}}
            << suite << 0 << "container-no-device" << QString()
            << "sees no " + noDevices + "/dri (a podman container)" << none << none
            << QVariantMap{{"situationFacts/container", "podman"}};
        // The number 8 is checked twice, in the sentence and as a fact. The fact is an int here
        // and a JSON number in the report, which QVariant compares by value.
        QTest::newRow("an 8-bit display")
            << oneGpuMachine() << Environment() << QStringLiteral("8-bit") << 1 << "display-depth"
            << "unknown-opengl-error"
            << "has a depth of 8 bits" << none << none << QVariantMap{{"situationFacts/screenDepth", 8}};
        // The row swaps the cookie file for a path that this test does not create. That leads to a
        // refusal only where the suite's server asks for a cookie, so the row depends on
        // XAUTHORITY being set.
        if (!qEnvironmentVariableIsEmpty("XAUTHORITY"))
            QTest::newRow("an X server that refuses the user")
                << oneGpuMachine() << Environment{{"XAUTHORITY", m_dir.filePath(QStringLiteral("no-cookie"))}}
                << suite << 3 << "display-refused" << QString() << "Authorization required" << none << none
                << QVariantMap{{"outcome", "error"}};
        // No compositor answers to that name, so the trial on Wayland fails too. The trial is
        // therefore reported but not advised, and the variables to try stay empty.
        // waylandSession() covers the opposite case, where the trial works and becomes the advice.
        QTest::newRow("a Wayland session without X11, Qt on xcb")
            << oneGpuMachine()
            << Environment{{"DISPLAY", QString()},
                           {"WAYLAND_DISPLAY", "wayland-nothing-here"},
                           {"QT_QPA_PLATFORM", QString()}}
            << suite << 3 << "display-unavailable" << QString()
            << "On Wayland (QT_QPA_PLATFORM=wayland) the check could not run" << none << none
            << QVariantMap{{"trials/0/change/set/0", "QT_QPA_PLATFORM=wayland"},
                           {"situationFacts/eglPlatforms/0/state", "no-display"},
                           {"situationFacts/eglPlatforms/1/platform", "wayland"}};
    }

    void situations()
    {
        QFETCH(QList<FixtureGpu>, machine);
        QFETCH(Environment, environment);
        QFETCH(QString, server);
        QFETCH(int, exitCode);
        QFETCH(QString, situation);
        QFETCH(QString, cause);
        QFETCH(QString, evidence);
        QFETCH(QStringList, tryVariables);
        QFETCH(QStringList, unsetVariables);
        QFETCH(QVariantMap, facts);
        // The server has to outlive every run in this function, including the one in
        // followTheAdvice(). The optional holds it until the function returns and stays empty for
        // rows on the suite's display.
        std::optional<PrivateXServer> xServer;
        // "8-bit" gets a screen with a depth of 8, and any other name gets a server without GLX. A
        // new kind of server therefore needs its own branch here.
        if (server != suite()) {
            xServer.emplace(
                server == QLatin1String("8-bit")
                    ? QStringList{QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("640x480x8")}
                    : QStringList{QStringLiteral("-extension"), QStringLiteral("GLX")});
            // An empty display means that no server came up. The row is then skipped, since the
            // result would say nothing about the tool.
            if (xServer->display().isEmpty())
                QSKIP("needs Xvfb");
            environment.insert(QStringLiteral("DISPLAY"), xServer->display());
        }
        // The rows are numbered because their names cannot serve as directories: one contains
        // "/dev/dri", and several start with the same word.
        const QString root = m_dir.filePath(QStringLiteral("situation-%1").arg(m_rows++));
        writeSysfsFixture(root, machine);
        ToolRun run;
        run.env = environment;
        run.env.insert(QStringLiteral("OPENGL_CHECK_SYSFS_ROOT"), root);
        run.arguments = QStringList{QStringLiteral("--json")};
        const ToolResult result = runTool(run);
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
        // Messages of Mesa's loader belong in the report's driverLoaderMessages and must not leak
        // to stderr. The row for Mesa before 25 checks that they arrive there.
        QVERIFY2(!result.err.contains(QLatin1String("MESA-LOADER")), qPrintable(result.err));
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(result.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
        const QJsonObject conclusion = report.value(QLatin1String("conclusion")).toObject();
        QCOMPARE(conclusion.value(QLatin1String("situation")).toString(), situation);
        // The null is compared as a JSON value, so a report that leaves out "cause" altogether
        // fails.
        QCOMPARE(report.value(QLatin1String("cause")),
                 cause.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(cause));
        QVERIFY2(conclusion.value(QLatin1String("sentence")).toString().contains(evidence),
                 qPrintable(conclusion.value(QLatin1String("sentence")).toString()));
        QCOMPARE(conclusion.value(QLatin1String("tryVariables")).toVariant().toStringList(), tryVariables);
        QCOMPARE(conclusion.value(QLatin1String("unsetVariables")).toVariant().toStringList(),
                 unsetVariables);
        // Each key is a path into the report. A "~" at its end asks for a part of a string instead
        // of an equal value, and it is cut off before the path is followed.
        for (auto fact = facts.cbegin(); fact != facts.cend(); ++fact) {
            QString path = fact.key();
            const bool contains = path.endsWith(QLatin1Char('~'));
            if (contains)
                path.chop(1);
            QJsonValue value = report;
            // For trials/0/outcome the walk takes the array "trials", its element 0, then the
            // field "outcome". A step is read as an index when the value reached so far is an
            // array, and as a key otherwise.
            for (const QString& step : path.split(QLatin1Char('/')))
                value = value.isArray() ? value.toArray().at(step.toInt()) : value.toObject().value(step);
            // toStringList() turns a single string into a list of one, so the same code serves
            // conclusion/sentence~, which is a string, and driverLoaderMessages~, which is an
            // array.
            if (contains)
                QVERIFY2(value.toVariant()
                             .toStringList()
                             .join(QLatin1Char('\n'))
                             .contains(fact.value().toString()),
                         qPrintable(QJsonDocument(report).toJson()));
            else
                QCOMPARE(value.toVariant(), fact.value());
        }
        // This comes last because it starts another run, which is worth its time only once the
        // first report is as expected. It gets the row's environment, with the private server's
        // DISPLAY where there is one.
        followTheAdvice(run, report);
    }

    // The --no-try run gives the conclusion as the facts alone decide it, and tries nothing.
    void noTry()
    {
        const QString root = m_dir.filePath(QStringLiteral("no-try"));
        writeSysfsFixture(root, oneGpuMachine());
        ToolRun run;
        // These are the machine and the variable of the row "Qt forced to software on an Intel
        // GPU". There a trial lifts the blame from the variable, and here the facts alone have to
        // lead to "environment".
        run.env = {{QStringLiteral("OPENGL_CHECK_SYSFS_ROOT"), root},
                   {QStringLiteral("QT_XCB_FORCE_SOFTWARE_OPENGL"), QStringLiteral("1")}};
        run.arguments = QStringList{QStringLiteral("--json"), QStringLiteral("--no-try")};
        const ToolResult result = runTool(run);
        QCOMPARE(result.exitCode, 0);
        const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
        // The field has to be null, not an empty list, so that a reader can tell "trials were
        // turned off" from "there was nothing to try".
        QCOMPARE(report.value(QLatin1String("trials")), QJsonValue(QJsonValue::Null));
        const QJsonObject conclusion = report.value(QLatin1String("conclusion")).toObject();
        QCOMPARE(conclusion.value(QLatin1String("situation")).toString(), QStringLiteral("environment"));
        QCOMPARE(conclusion.value(QLatin1String("nextStepTrial")).toString(), QStringLiteral("not-tried"));
        // Replacing the arguments drops --json, so this second run gives the text report.
        run.arguments = QStringList{QStringLiteral("--no-try")};
        QVERIFY2(runTool(run).out.contains(QLatin1String(" (not tried)\n")), "the text marks the step");
    }

    // In a Wayland session of its own (Weston, through scripts/with-wayland; skipped elsewhere): the
    // report follows the schema, names no X11 facts, and the real probe passes through EGL.
    void waylandSession()
    {
        // Both variables are needed: with a compositor present but Qt on another platform, the
        // checks below would describe something else.
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("QT_QPA_PLATFORM") != "wayland")
            QSKIP("runs in a Wayland session (scripts/with-wayland)");
        const QString root = m_dir.filePath(QStringLiteral("wayland"));
        writeSysfsFixture(root, oneGpuMachine());
        ToolRun run;
        // Only the sysfs root is set. The session's own WAYLAND_DISPLAY and QT_QPA_PLATFORM reach
        // the tool from the test's environment.
        run.env = {{QStringLiteral("OPENGL_CHECK_SYSFS_ROOT"), root}};
        run.arguments = QStringList{QStringLiteral("--json")};
        const ToolResult result = runTool(run);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(result.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(
            report.value(QLatin1String("system")).toObject().value(QLatin1String("qtPlatform")).toString(),
            QStringLiteral("wayland"));
        // Null says that the question does not arise on Wayland. For xwayland, false is the answer
        // of a run on a plain X server, as the row without GLX expects.
        QCOMPARE(report.value(QLatin1String("glIntegration")), QJsonValue(QJsonValue::Null));
        QCOMPARE(report.value(QLatin1String("xwayland")), QJsonValue(QJsonValue::Null));
        // The outcome and the conclusion are separate: a context was created, so the run is a
        // success, although software rendered it on a machine with a GPU.
        QCOMPARE(report.value(QLatin1String("outcome")).toString(), QStringLiteral("success"));
        QCOMPARE(
            report.value(QLatin1String("conclusion")).toObject().value(QLatin1String("situation")).toString(),
            QStringLiteral("software-driver-missing"));

        // Qt on xcb in a Wayland session without X11: the other platform is tried, reaches a
        // renderer, and is what the report advises, as tried.
        run.env.insert(QStringLiteral("DISPLAY"), QString());
        run.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const ToolResult onXcb = runTool(run);
        // The exit code tells how the run went as it was asked for, on xcb. The trial on Wayland
        // that works does not change it to 0.
        QCOMPARE(onXcb.exitCode, 3);
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(onXcb.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject conclusion = QJsonDocument::fromJson(onXcb.out.toUtf8())
                                           .object()
                                           .value(QLatin1String("conclusion"))
                                           .toObject();
        QCOMPARE(conclusion.value(QLatin1String("situation")).toString(), QStringLiteral("wayland-on-xcb"));
        QCOMPARE(conclusion.value(QLatin1String("tryVariables")).toVariant().toStringList(),
                 QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland")});
        QCOMPARE(conclusion.value(QLatin1String("nextStepTrial")).toString(), QStringLiteral("tried"));
    }

    // What sysfs holds reaches the terminal escaped: a driver name cannot send escape sequences.
    void sysfsTextIsEscaped()
    {
        const QString root = m_dir.filePath(QStringLiteral("escapes"));
        // The file is written by hand to place control characters in two values: one sequence sets
        // a terminal's title, the other clears the screen. In the literal, \x07 ends before the
        // "i" of i915 because that is no hex digit; a name starting with a to f would be read into
        // the escape.
        writeSysfsFile(root + QLatin1String("/class/drm/card0/device/uevent"),
                       "DRIVER=\x1b]0;owned\x07i915\nPCI_ID=8086:9BC4\nPCI_SLOT_NAME=0000:00:02.0\x1b[2J\n");
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("--probe-version"), QStringLiteral("4")};
        // The offscreen platform keeps this test independent of the X server. Only the printing of
        // the sysfs text matters here.
        run.platform = QStringLiteral("offscreen");
        run.env = {{QStringLiteral("OPENGL_CHECK_SYSFS_ROOT"), root}};
        const ToolResult result = runTool(run);
        QCOMPARE(result.exitCode, 0);
        // This looks for the raw bytes in the whole output, so it covers other lines that might
        // repeat the driver name or the address.
        QVERIFY2(!result.out.contains(QLatin1Char('\x1b')) && !result.out.contains(QLatin1Char('\x07')),
                 qPrintable(result.out));
        // The byte 0x1b has to appear as the four characters \x1b, so the text stays readable and
        // is not simply removed. The id 8086:9BC4 from the file is expected in lower case.
        QVERIFY2(result.out.contains(
                     QLatin1String("GPUs              card0 0000:00:02.0\\x1b[2J Intel 8086:9bc4, driver "
                                   "\\x1b]0;owned\\x07i915\n")),
                 qPrintable(result.out));
    }

private:
    // This has to equal the string of the same name in situations_data(). If the two differed,
    // rows meant for the suite's display would get a private server without GLX.
    static QString suite() { return QStringLiteral("suite"); }

    // Follow the advice: run again in the same situation with the advised variables set and the
    // blamed ones removed. The advice is wrong when that run changes nothing (the same outcome,
    // renderer and situation), or when it says that the step could not work.
    void followTheAdvice(ToolRun run, const QJsonObject& report)
    {
        const QJsonObject conclusion = report.value(QLatin1String("conclusion")).toObject();
        const QStringList set = conclusion.value(QLatin1String("tryVariables")).toVariant().toStringList();
        const QStringList unset =
            conclusion.value(QLatin1String("unsetVariables")).toVariant().toStringList();
        // Without advice there is nothing to follow, and a second run would be the same as the
        // first and fail the comparison below.
        if (set.isEmpty() && unset.isEmpty())
            return;
        // A null string removes a variable from the tool's environment. Removal comes before
        // setting, so a name that stood in both lists would end up set.
        for (const QString& name : unset)
            run.env.insert(name, QString());
        // "QT_QPA_PLATFORM=wayland" splits into the name and "wayland". The second section runs to
        // the end of the text, so a value that contains "=" itself is kept whole.
        for (const QString& assignment : set)
            run.env.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));
        const ToolResult followed = runTool(run);
        const QJsonObject next = QJsonDocument::fromJson(followed.out.toUtf8()).object();
        // One difference in the three texts is enough. Advice that gets from a failed run to a
        // software renderer counts as useful, even if the GPU is still not used.
        const auto state = [](const QJsonObject& json) {
            return QStringList{
                json.value(QLatin1String("outcome")).toString(),
                json.value(QLatin1String("probe")).toObject().value(QLatin1String("renderer")).toString(),
                json.value(QLatin1String("conclusion"))
                    .toObject()
                    .value(QLatin1String("situation"))
                    .toString()};
        };
        // A failed check leaves only this helper, not the test function that called it. That does
        // no harm while the call is the last statement there.
        QVERIFY2(state(next) != state(report),
                 qPrintable(QStringLiteral("following the advice changed nothing: ") +
                            state(next).join(QLatin1String(", "))));
        const QJsonObject nextConclusion = next.value(QLatin1String("conclusion")).toObject();
        QVERIFY2(nextConclusion.value(QLatin1String("situation")).toString() !=
                     QLatin1String("offload-unavailable"),
                 qPrintable(nextConclusion.value(QLatin1String("sentence")).toString()));
        // The tool must not contradict itself: a variable it told the user to set may not be one
        // it tells the user to unset in the next run.
        const QStringList blamedNext =
            nextConclusion.value(QLatin1String("unsetVariables")).toVariant().toStringList();
        for (const QString& assignment : set)
            QVERIFY2(!blamedNext.contains(assignment.section(QLatin1Char('='), 0, 0)),
                     qPrintable(nextConclusion.value(QLatin1String("sentence")).toString()));
    }

    // The directory and all fixtures in it are deleted with the test object.
    QTemporaryDir m_dir;
    // Grows by one for each row of situations() that gets as far as writing its tree, so no two of
    // them share a directory.
    int m_rows = 0;
};

// The test process needs no display of its own, as only the tool's processes open one. A main
// function with a GUI application would need a working platform before the first row ran.
QTEST_GUILESS_MAIN(tst_OpenglCheckGpus)
#include "tst_openglcheck_gpus.moc"

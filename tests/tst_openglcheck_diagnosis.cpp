// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// What opengl-check concludes from a machine: its GPUs read from sysfs trees (also hostile ones),
// the device behind the context, the session, and the sentence and next step for each situation.

#include "support/SysfsFixture.h"

#include "Conclusion.h"
#include "ContextDevice.h"
#include "DriverLibraries.h"
#include "GpuFacts.h"
#include "QtGlMessages.h"
#include "SessionFacts.h"
#include "StderrCapture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Builds small, exact descriptions of machines and sessions, hands them to the code that reads and
// judges them, and compares the answer with literal text. The same fixture GPUs are used in two
// ways: written out as a sysfs tree for the reading test, or turned straight into GpuDevice values
// for the tests of matching and of conclusions. Most checks are tables, where a slot ending in
// _data fills the rows and the slot of the same name runs once per row. The rows of the
// conclusions table share one facts variable that is changed step by step, so their order matters.
// The capture test alone touches process-wide state, descriptor 2, which it redirects to a file
// and puts back at its end.
Q_DECLARE_METATYPE(OpenglCheck::ConclusionFacts)
Q_DECLARE_METATYPE(FixtureGpu)

QT_BEGIN_NAMESPACE
char* toString(const OpenglCheck::TrialStep& step)
{
    // QTest::toString allocates the text with new[], so whoever receives this pointer has to
    // release it with delete[]. That is the contract Qt Test keeps for the strings it prints on a
    // failed comparison.
    return QTest::toString(OpenglCheck::stepText(step));
}
QT_END_NAMESPACE

using namespace OpenglCheck;

namespace {

// Makes in memory what the sysfs test reads from a tree, so the tests of conclusions need no
// files. Fields not set here, the render node among them, keep their defaults, and a row that
// depends on one has to fill it in itself.
GpuDevice gpu(const FixtureGpu& fixture)
{
    GpuDevice device;
    device.card = QStringLiteral("card%1").arg(fixture.card);
    device.bus = QStringLiteral("pci");
    device.slot = QString::fromLatin1(fixture.slot);
    device.vendorId = fixture.vendorId;
    device.deviceId = fixture.deviceId;
    device.driver = QString::fromLatin1(fixture.driver);
    // Only NVIDIA's driver gets a version. It is the same one the sysfs row for Intel and NVIDIA
    // expects, and the Flatpak test derives the extension's name from it, so the three places have
    // to change together.
    if (device.driver == QLatin1String("nvidia"))
        device.driverVersion = QStringLiteral("535.104.05");
    device.bootGpu = fixture.bootVga;
    return device;
}

// Keeps the order of the fixtures. The tests rely on that: contextGpu and the expected index of
// the context's device are positions in this list, not card numbers.
QList<GpuDevice> gpus(const QList<FixtureGpu>& fixtures)
{
    QList<GpuDevice> devices;
    for (const FixtureGpu& fixture : fixtures)
        devices.append(gpu(fixture));
    return devices;
}

// One line per GPU, so a failed comparison shows what differs.
QStringList summary(const QList<GpuDevice>& devices)
{
    // Empty fields are kept as they are, so a device without bus and slot shows three spaces in a
    // row, as in "card0   unknown i915 -". The version is joined to the driver and trimmed, which
    // leaves a bare "i915" where there is none. Passing the six values to one arg call fills the
    // places in a single pass, so a percent sign in a driver's name is not taken for a place
    // marker.
    QStringList lines;
    for (const GpuDevice& device : devices)
        lines.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(device.card, device.bus, device.slot,
                              pciIdText(device.vendorId, device.deviceId),
                              device.driver.isEmpty()
                                  ? QStringLiteral("-")
                                  : (device.driver + QLatin1Char(' ') + device.driverVersion).trimmed(),
                              device.bootGpu ? QStringLiteral("boot") : QStringLiteral("-")));
    return lines;
}

// The sentences expected further down spell this renderer out in full, so a change here has to be
// repeated in them.
const char llvmpipe[] = "llvmpipe (LLVM 15.0.6, 256 bits)";

using Environment = QList<QPair<const char*, const char*>>;

// Order and repeated names survive the conversion. A map would lose both, and the sentences about
// the environment list the variables in the order in which they were given.
QList<QPair<QString, QString>> pairs(const Environment& environment)
{
    QList<QPair<QString, QString>> variables;
    for (const auto& variable : environment)
        variables.append({QString::fromLatin1(variable.first), QString::fromLatin1(variable.second)});
    return variables;
}

// A run whose probe answered with this renderer and version.
ConclusionFacts answered(const char* renderer, int major, int minor, bool passed, bool software)
{
    // The pass, the version and the software flag are set independently, so a row can describe a
    // check that passed on software rendering or one that failed in spite of a high version.
    // Direct rendering is assumed; the row for an indirect display has to clear it.
    ConclusionFacts facts;
    facts.passed = passed;
    facts.probeAnswered = true;
    facts.renderer = QString::fromLatin1(renderer);
    facts.majorVersion = major;
    facts.minorVersion = minor;
    facts.softwareRendering = software;
    facts.directRendering = true;
    return facts;
}

// The check itself passes here, with OpenGL 4.5, yet the rows built on it expect a situation other
// than "passed". This is the central case of the table: software rendering is enough for the check
// but still calls for an explanation and a next step.
ConclusionFacts onLlvmpipe(const QList<FixtureGpu>& machine)
{
    ConclusionFacts facts = answered(llvmpipe, 4, 5, true, true);
    facts.gpus = gpus(machine);
    return facts;
}

} // namespace

// Qt Test finds a slot's table by its name, not by its position, so triedAdvice may stand between
// conclusions_data and conclusions. The class has no fields: whatever a test needs it makes
// itself, and no slot depends on another having run before it.
class tst_OpenglCheckDiagnosis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected lines are in the format of summary. The AMD pair shows that the order follows
    // the card numbers and not the slots: card0 sits at 0000:06:00.0 and comes before card1 at
    // 0000:03:00.0.
    void readsTheGpusOfSysfs_data()
    {
        QTest::addColumn<QList<FixtureGpu>>("machine");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one GPU") << oneGpuMachine()
                                 << QStringList{"card0 pci 0000:00:02.0 8086:9bc4 i915 boot"};
        QTest::newRow("Intel and NVIDIA, Intel boots")
            << intelNvidiaMachine()
            << QStringList{"card0 pci 0000:00:02.0 8086:9bc4 i915 boot",
                           "card1 pci 0000:01:00.0 10de:1f99 nvidia 535.104.05 -"};
        QTest::newRow("AMD and AMD") << amdAmdMachine()
                                     << QStringList{"card0 pci 0000:06:00.0 1002:1638 amdgpu boot",
                                                    "card1 pci 0000:03:00.0 1002:73df amdgpu -"};
        QTest::newRow("none, as in a container") << QList<FixtureGpu>{} << QStringList{};
        // The fixtures are given as 10 and then 2 and must come back as 2 and then 10. Sorting the
        // names as text would put "card10" before "card2", so the reader has to compare numbers.
        // The NVIDIA card also has no driver, which must not drop it from the list.
        QTest::newRow("no driver bound, cards numbered past 9")
            << QList<FixtureGpu>{{10, "0000:02:00.0", 0x10de, 0x1c82, "", false},
                                 {2, "0000:00:02.0", 0x8086, 0x3e92, "i915", true}}
            << QStringList{"card2 pci 0000:00:02.0 8086:3e92 i915 boot",
                           "card10 pci 0000:02:00.0 10de:1c82 - -"};
    }

    void readsTheGpusOfSysfs()
    {
        QFETCH(QList<FixtureGpu>, machine);
        QFETCH(QStringList, expected);
        // The temporary directory stands in for the root of sysfs, and readGpus looks below it for
        // class/drm and module. It is removed when the row ends, so rows cannot see each other's
        // cards.
        QTemporaryDir root;
        writeSysfsFixture(root.path(), machine);
        QCOMPARE(summary(readGpus(root.path())), expected);
    }

    // Whatever lies in the tree: nothing blocks, nothing large is read, a value that does not parse
    // stays unknown, and a file that is too large counts as absent, never cut to its first part.
    void hostileSysfsTree()
    {
        QTemporaryDir root;
        const QString drm = root.filePath(QStringLiteral("class/drm/"));
        // card0: its vendor file a FIFO that nobody writes, its device id not hex.
        QVERIFY(QDir().mkpath(drm + QLatin1String("card0/device")));
        // Opening a FIFO for reading normally waits until somebody opens it for writing, which
        // nobody does here. The reader therefore has to notice that this is no regular file, or
        // open it without waiting, and then treat the vendor as unknown.
        QCOMPARE(::mkfifo(QFile::encodeName(drm + QLatin1String("card0/device/vendor")).constData(), 0600),
                 0);
        // The value starts like a hex number and then breaks off. Neither id may be made up from
        // the readable part, so the ids of card0 are expected as "unknown", while its driver still
        // comes from the uevent file next to it.
        writeSysfsFile(drm + QLatin1String("card0/device/device"), "0xzz12\n");
        writeSysfsFile(drm + QLatin1String("card0/device/uevent"), "DRIVER=i915\n");
        // card1: a uevent far beyond the bound, whose first lines look right.
        writeSysfsFile(drm + QLatin1String("card1/device/uevent"),
                       "DRIVER=amdgpu\nPCI_ID=1002:73DF\n" + QByteArray(1 << 20, 'x'));
        // With the uevent refused, the vendor file is the one source left and gives half an id:
        // the expected text is "1002:?". Had the first lines of the large uevent been used, the
        // driver amdgpu and the device 73df would show up.
        writeSysfsFile(drm + QLatin1String("card1/device/vendor"), "0x1002");
        // card2: boot_vga a directory; a driver name with an escape sequence, kept as text.
        QVERIFY(QDir().mkpath(drm + QLatin1String("card2/device/boot_vga")));
        // This card has no vendor or device file, so its ids can come only from PCI_ID in the
        // uevent. They are written in capitals there and expected in small letters, 10de:1f99.
        writeSysfsFile(drm + QLatin1String("card2/device/uevent"), "DRIVER=\x1b[31mevil\nPCI_ID=10DE:1F99\n");
        // card3: a driver name that would lead the module's version path elsewhere.
        writeSysfsFile(drm + QLatin1String("card3/device/uevent"), "DRIVER=../class\n");
        // This is the file that card3's driver name would reach: module/../class/version is
        // class/version. The module directory made by the next line lets that path resolve, so a
        // reader that joined the name unchecked would really find 6.6.6 and show it after the
        // driver.
        writeSysfsFile(root.filePath(QStringLiteral("class/version")), "6.6.6\n");
        // The i915 module has a version file, but its content is a terminal sequence and not a
        // version. The expected line for card0 ends its driver at "i915", so the text must be
        // dropped and not shown.
        writeSysfsFile(root.filePath(QStringLiteral("module/i915/version")), "\x1b[2J\n");
        // Names that are no cards.
        for (const char* name : {"card99999", "card1a", "cardX", "renderD128", "card0-HDMI-A-1"})
            QVERIFY(QDir().mkpath(drm + QLatin1String(name)));

        // A FIFO that blocked the reading would hang the test until ctest ends it.
        const QList<GpuDevice> found = readGpus(root.path());
        // card0: the driver, no ids, and a module version that is no version dropped; card1: the uevent
        // refused whole, the vendor file read; card2: the driver's text as it is (the report escapes it), not
        // the boot GPU.
        QCOMPARE(summary(found),
                 (QStringList{"card0   unknown i915 -", "card1   1002:? - -",
                              "card2   10de:1f99 \x1b[31mevil -", "card3   unknown ../class -"}));

        // Far more entries than any machine has: a bounded part of them is looked at.
        for (int i = 0; i < 3000; ++i)
            QVERIFY(QDir().mkpath(drm + QStringLiteral("card%1-DP-1").arg(i)));
        // Together with cards 0 to 2 this makes 200 valid cards among 3000 connector entries.
        // card3 gets a new uevent and is an ordinary i915 card from here on.
        for (int i = 3; i < 200; ++i)
            writeSysfsFile(drm + QStringLiteral("card%1/device/uevent").arg(i), "DRIVER=i915\n");
        // The test compares an upper limit, not which cards are found.
        QVERIFY(readGpus(root.path()).size() <= 64);
        // A root that is a file, or missing: no GPUs, no error.
        QVERIFY(readGpus(drm + QLatin1String("card0/device/device")).isEmpty());
        // Neither a missing root nor a plain file in its place may be treated as a failure. The
        // empty list is the same answer a container without DRM devices gives.
        QVERIFY(readGpus(root.filePath(QStringLiteral("missing"))).isEmpty());
    }

    // The remote, sandbox and app columns are empty where nothing was recognised. In these rows an
    // SSH variable counts as a remote display only together with a DISPLAY that names a host.
    void sessionFacts_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("flatpakInfo");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("sandbox");
        QTest::addColumn<QString>("app");
        QTest::newRow("local X") << QStringList{"DISPLAY=:0"} << false << ""
                                 << ""
                                 << "";
        // The SSH variable and the TCP display have to come together. The rows below take one of
        // them away at a time: an SSH login with DISPLAY=:0 draws on the local screen, and
        // localhost:10.0 without SSH variables is not called ssh.
        QTest::newRow("SSH X forwarding")
            << QStringList{"SSH_CONNECTION=192.0.2.1 50000 192.0.2.2 22", "DISPLAY=localhost:10.0"} << false
            << "ssh"
            << ""
            << "";
        QTest::newRow("SSH login, local display")
            << QStringList{"SSH_CLIENT=192.0.2.1 50000 22", "DISPLAY=:0"} << false << ""
            << ""
            << "";
        // The name "unix" before the colon means the local socket and is no host. A rule that took
        // any text before the colon for a remote machine would get this row wrong.
        QTest::newRow("SSH, unix display") << QStringList{"SSH_CONNECTION=x", "DISPLAY=unix:0"} << false << ""
                                           << ""
                                           << "";
        QTest::newRow("TCP display without SSH") << QStringList{"DISPLAY=localhost:10.0"} << false << ""
                                                 << ""
                                                 << "";
        QTest::newRow("xrdp") << QStringList{"XRDP_SESSION=1", "DISPLAY=:10"} << false << "rdp"
                              << ""
                              << "";
        QTest::newRow("VNC") << QStringList{"VNCDESKTOP=host:1 (user)", "DISPLAY=:1"} << false << "vnc"
                             << ""
                             << "";
        QTest::newRow("Flatpak by its variable")
            << QStringList{"FLATPAK_ID=com.norvane.Player"} << false << ""
            << "flatpak"
            << "com.norvane.Player";
        // Here the environment is empty and the info file alone gives the sandbox away. The name
        // of the application stays empty, since FLATPAK_ID is what supplies it in the row above.
        QTest::newRow("Flatpak by its info file") << QStringList{} << true << ""
                                                  << "flatpak"
                                                  << "";
        QTest::newRow("Snap") << QStringList{"SNAP_NAME=norvane-player", "SNAP=/snap/norvane-player/12"}
                              << false << ""
                              << "snap"
                              << "norvane-player";
    }

    void sessionFacts()
    {
        QFETCH(QStringList, environment);
        QFETCH(bool, flatpakInfo);
        QFETCH(QString, remote);
        QFETCH(QString, sandbox);
        QFETCH(QString, app);
        // The environment starts empty and holds just what the row gives, so the result does not
        // depend on whether the tests themselves run over SSH, in a container or under VNC.
        QProcessEnvironment variables;
        // Section 0 to 0 is the text before the first equals sign, and section 1 without an end is
        // everything after it. A value that contains an equals sign itself therefore arrives
        // whole.
        for (const QString& assignment : environment)
            variables.insert(assignment.section(QLatin1Char('='), 0, 0),
                             assignment.section(QLatin1Char('='), 1));
        // The leading colons are needed: inside this slot the plain name sessionFacts means the
        // slot, which hides the function under test. The using directive above makes the function
        // visible from the global namespace.
        const SessionFacts facts = ::sessionFacts(variables, flatpakInfo);
        QCOMPARE(facts.remoteSession, remote);
        QCOMPARE(facts.sandbox, sandbox);
        QCOMPARE(facts.sandboxApp, app);
    }

    // The context's device is matched to a GPU only where nothing else could be meant.
    void contextDevice_data()
    {
        // Qt Test checks the type of each value against its column, which is why the ids below
        // carry the suffix u: a plain 0 would be an int and not fit the unsigned columns.
        QTest::addColumn<QList<FixtureGpu>>("machine");
        QTest::addColumn<QString>("versionString");
        QTest::addColumn<unsigned>("vendorId"); // 0: the driver did not say
        QTest::addColumn<unsigned>("deviceId");
        QTest::addColumn<QString>("drmDeviceFile");
        QTest::addColumn<int>("gpu"); // -1: none
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("driverVersion");
        QTest::newRow("GLX ids of the NVIDIA GPU") << intelNvidiaMachine() << "4.6.0 NVIDIA 535.104.05"
                                                   << 0x10deu << 0x1f99u << "" << 1 << "10de:1f99"
                                                   << "535.104.05";
        // The ids are reported although no GPU of the machine has them. The context's device is
        // then known by its numbers but has no index, so nothing about a particular card may be
        // said of it.
        QTest::newRow("ids of no GPU here") << intelNvidiaMachine() << "4.6 (Core Profile) Mesa 22.3.6"
                                            << 0x1002u << 0x73dfu << "" << -1 << "1002:73df"
                                            << "22.3.6";
        // Both cards carry 1002:73df, so the ids fit index 0 just as well as index 1. The answer
        // has to be no match, because taking the first would name the wrong slot half of the time.
        QTest::newRow("two of one model")
            << QList<FixtureGpu>{{0, "0000:03:00.0", 0x1002, 0x73df, "amdgpu", true},
                                 {1, "0000:04:00.0", 0x1002, 0x73df, "amdgpu", false}}
            << "4.6 (Compatibility Profile) Mesa 22.3.6" << 0x1002u << 0x73dfu << "" << -1 << "1002:73df"
            << "22.3.6";
        // The driver gave no ids here, only a device file. card1 leads to index 1, and the ids
        // expected, 1002:73df, are then those of the matched GPU.
        QTest::newRow("EGL device file") << amdAmdMachine() << "OpenGL ES 3.2 Mesa 22.3.6" << 0u << 0u
                                         << "/dev/dri/card1" << 1 << "1002:73df"
                                         << "22.3.6";
        QTest::newRow("llvmpipe, nothing known")
            << QList<FixtureGpu>{} << "4.5 (Compatibility Profile) Mesa 22.3.6" << 0u << 0u << "" << -1
            << "unknown"
            << "22.3.6";
    }

    void contextDevice()
    {
        QFETCH(QList<FixtureGpu>, machine);
        QFETCH(QString, versionString);
        QFETCH(unsigned, vendorId);
        QFETCH(unsigned, deviceId);
        QFETCH(QString, drmDeviceFile);
        QFETCH(int, gpu);
        QFETCH(QString, ids);
        QFETCH(QString, driverVersion);
        // The context is described through the same setters and structures that a real probe's
        // answer would be held in, but no OpenGL is called.
        Norvane::Ogl::OglInfo info;
        info.setVersionString(versionString.toStdString());
        Norvane::Ogl::OglDeviceFacts facts;
        // A zero in the table stands for a driver that gave no id, so the setter is left out and
        // the field stays unset, rather than being set to a vendor numbered zero. The device file,
        // by contrast, is set in every row and is empty where there is none.
        if (vendorId)
            facts.setPciVendorId(vendorId);
        if (deviceId)
            facts.setPciDeviceId(deviceId);
        facts.setDrmDeviceFile(drmDeviceFile.toStdString());
        info.setDevice(facts);
        // As with sessionFacts, the leading colons reach past the slot of the same name to the
        // function under test.
        const ContextDevice device = ::contextDevice(info, gpus(machine));
        // The index comes as an optional. Turning the empty one into -1 gives the table a value
        // that no position in a list can have, so "no match" and "the first GPU" stay apart.
        QCOMPARE(device.gpu.value_or(-1), gpu);
        QCOMPARE(pciIdText(device.vendorId, device.deviceId), ids);
        QCOMPARE(device.driverVersion, driverVersion);
    }

    // In a Flatpak on NVIDIA's driver, the next step names the one extension that matches it.
    void flatpakNextStepNamesTheNvidiaExtension()
    {
        // The version 535.104.05 must appear in the extension's name with dashes in place of its
        // dots, 535-104-05. The whole sentence is compared because a user copies the command from
        // it.
        ConclusionFacts facts = onLlvmpipe(intelNvidiaMachine());
        facts.sandbox = QStringLiteral("flatpak");
        QCOMPARE(
            conclude(facts).nextStep,
            QStringLiteral("Install the GL extension of the host's NVIDIA driver: flatpak install flathub "
                           "org.freedesktop.Platform.GL.nvidia-535-104-05 (flatpak update finds it too)."));
        // The sandbox stays and only the GPUs change. Without NVIDIA's driver there is no version
        // to match, and the advice falls back to the extension with Mesa's drivers.
        facts.gpus = gpus(amdAmdMachine());
        QVERIFY(conclude(facts).nextStep.contains(QLatin1String("org.freedesktop.Platform.GL.default")));
    }

    // Qt's own qt.qpa.gl lines, as its xcb plugin and its GLX and EGL integrations write them.
    void glIntegrationFromQtsMessages_data()
    {
        // The third column has three values because the result has three: GLX was seen to work,
        // was seen to fail, or was not mentioned. The sentence about a missing GLX extension rests
        // on the difference between the last two.
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("integration");
        QTest::addColumn<QString>("glx"); // "yes", "no" or "unknown"
        const QString choosing = QStringLiteral("Choosing xcb gl-integration based on following priority\n "
                                                "(\"xcb_glx\", \"xcb_egl\")");
        QTest::newRow("GLX") << QStringList{choosing, "Xcb GLX gl-integration created",
                                            "Xcb GLX gl-integration successfully initialized"}
                             << "xcb_glx"
                             << "yes";
        // GLX is created first and then fails to initialize, so the message about its creation
        // proves nothing. What counts is the later line that says EGL was successfully
        // initialized, and GLX is recorded as missing.
        QTest::newRow("no GLX, EGL instead")
            << QStringList{choosing, "Xcb GLX gl-integration created",
                           "Failed to initialize xcb gl-integration \"xcb_glx\"",
                           "Xcb EGL gl-integration created",
                           "Xcb EGL gl-integration successfully initialized"}
            << "xcb_egl"
            << "no";
        QTest::newRow("GLX too old") << QStringList{"QXcbConnection: Failed to initialize GLX"} << ""
                                     << "no";
        // "none" differs from the empty text of the row above: here Qt said that it has no
        // integration left, while there the messages do not name one at all.
        QTest::newRow("neither") << QStringList{"Failed to initialize xcb gl-integration \"xcb_glx\"",
                                                "QXcbIntegration: Cannot create platform OpenGL context, "
                                                "neither GLX nor EGL are enabled"}
                                 << "none"
                                 << "no";
        // EGL works, but no line says that GLX was tried. The X server may well have it, so the
        // answer has to stay open instead of turning into "no".
        QTest::newRow("EGL chosen by the user")
            << QStringList{"Xcb EGL gl-integration successfully initialized"} << "xcb_egl"
            << "unknown";
        QTest::newRow("nothing said") << QStringList{} << ""
                                      << "unknown";
    }

    void glIntegrationFromQtsMessages()
    {
        QFETCH(QStringList, messages);
        QFETCH(QString, integration);
        QFETCH(QString, glx);
        const GlIntegrationFacts facts = glIntegrationFacts(messages);
        QCOMPARE(facts.integration, integration);
        // The outer test asks whether the optional holds a value and the inner one reads it.
        // Testing the optional alone would report "yes" for a server that is known to lack GLX.
        QCOMPARE(facts.xServerHasGlx ? (*facts.xServerHasGlx ? QStringLiteral("yes") : QStringLiteral("no"))
                                     : QStringLiteral("unknown"),
                 glx);
    }

    // The driver files are looked for by name in the directories given: NVIDIA's GLX library also in
    // Debian's directory of its own, Mesa's drivers for the GPUs' kernel drivers.
    void findsTheDriverLibraries()
    {
        // The files hold three letters and are no libraries. That is enough, because the search
        // goes by name and kind of file and must not load what it finds.
        QTemporaryDir root;
        const QString lib = root.filePath(QStringLiteral("lib"));
        writeSysfsFile(lib + QLatin1String("/libGLX_mesa.so.0"), "ELF");
        writeSysfsFile(lib + QLatin1String("/nvidia/current/libGLX_nvidia.so.0"), "ELF");
        writeSysfsFile(lib + QLatin1String("/dri/iris_dri.so"), "ELF");
        // A directory by a driver's name is no driver.
        QVERIFY(QDir().mkpath(lib + QLatin1String("/dri/radeonsi_dri.so")));
        // The two machines are joined, so the list holds i915, nvidia and twice amdgpu. The second
        // AMD card checks that a driver wanted by two GPUs is listed once.
        QList<GpuDevice> machine = gpus(intelNvidiaMachine()) + gpus(amdAmdMachine());
        // The last argument is a name that contains a path. The vendors expected below are exactly
        // the two whose files lie in the directory, so such a name must not add an entry.
        const DriverLibraries found =
            findDriverLibraries(machine, {lib}, {lib + QLatin1String("/dri")}, QStringLiteral("../evil"));
        QCOMPARE(found.glxVendors, (QStringList{"mesa", "nvidia"}));
        QCOMPARE(found.mesaDrivers, QStringList{"iris"});
        // radeonsi counts as missing although something by its file name exists, because that is a
        // directory. The Intel card adds nothing here, since iris was found for it.
        QCOMPARE(found.missingMesa, QStringList{"radeonsi"});
        // NVIDIA's own kernel driver has no counterpart in Mesa, so the list is empty and no Mesa
        // driver can be reported as missing for such a card.
        QCOMPARE(mesaDriversFor(QStringLiteral("nvidia")), QStringList());
    }

    // What the drivers' loaders write to descriptor 2 while a capture lives goes into its lines,
    // each once; every other byte goes on to the real standard error, which is back afterwards:
    // blank lines, a last line without its line feed, and a flood past what is read, whose line
    // at the bound is not split.
    void passesOnTheOtherBytesAsTheyWere_data()
    {
        // Each row says what is written, which lines the capture returns and which bytes must come
        // out at the real standard error. A line goes to one side or the other; a repeated loader
        // line goes to neither a second time.
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("passedOn");
        const QByteArray loader("MESA-LOADER: failed to open iris: nope\n");
        const QStringList iris{"MESA-LOADER: failed to open iris: nope"};
        // The loader's line about iris is written twice. It is returned once, and its second copy
        // is swallowed and not passed on, so just the line from Qt remains for the real standard
        // error.
        QTest::newRow("loaders' lines among others, one twice")
            << QByteArray("MESA-LOADER: failed to open iris: nope\nQt says something\nlibGL error: failed "
                          "to load driver: iris\nMESA-LOADER: failed to open iris: nope\n")
            << QStringList{"MESA-LOADER: failed to open iris: nope",
                           "libGL error: failed to load driver: iris"}
            << QByteArray("Qt says something\n");
        QTest::newRow("blank lines") << QByteArray("one\n\n\ntwo\n") + loader << iris
                                     << QByteArray("one\n\n\ntwo\n");
        QTest::newRow("last line without line feed")
            << loader + "no line feed" << iris << QByteArray("no line feed");
        // The flood is a short line of 101 bytes and one of 200 KiB and a line feed. The first
        // must not be lost and the second must arrive in one piece, although the part that is read
        // ends somewhere inside it.
        const QByteArray flood = QByteArray(100, 'x') + '\n' + QByteArray(200 * 1024, 'y') + '\n';
        QTest::newRow("a line across the bound") << loader + flood << iris << flood;
        // Two lines of 40 KiB put the second one at roughly 40 to 80 KiB of the output. The bound
        // falls inside it, so the part before the bound and the part after it have to be joined
        // again without a break or a repeated byte.
        const QByteArray longLines = QByteArray(40 * 1024, 'a') + '\n' + QByteArray(40 * 1024, 'b') + '\n';
        QTest::newRow("the bound inside the second line") << loader + longLines << iris << longLines;
        // Ten different loader lines are written, numbered 0 to 9, and the capture keeps eight.
        // Numbers 8 and 9 are not dropped: they go on to the real standard error like any other
        // output.
        QByteArray many;
        QStringList firstEight;
        for (int i = 0; i < 10; ++i) {
            const QByteArray one = "libGL error: failed to load driver " + QByteArray::number(i);
            many += one + '\n';
            if (i < 8)
                firstEight << QString::fromLatin1(one);
        }
        QTest::newRow("more loader lines than the report keeps")
            << many << firstEight
            << QByteArray("libGL error: failed to load driver 8\nlibGL error: failed to load driver 9\n");
        // The lengths are given by hand because a constructor that takes just the pointer would
        // stop at the NUL. The written text has 17 bytes: 13 up to and including the blank after
        // the colon, then a, NUL, b and the line feed. The returned line has 16, without the line
        // feed.
        QTest::newRow("a NUL byte in a loader's line")
            << QByteArray("libGL error: a\0b\n", 17)
            << QStringList{QString::fromUtf8("libGL error: a\0b", 16)} << QByteArray();
    }
    void passesOnTheOtherBytesAsTheyWere()
    {
        QFETCH(QByteArray, written);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, passedOn);
        QTemporaryDir dir;
        const QString errFile = dir.filePath(QStringLiteral("stderr"));
        // Whatever the C library still holds for stderr must leave before the descriptor is
        // changed, or it would land in the test's file and count as passed-on output.
        std::fflush(stderr);
        // A second descriptor for the real standard error is the only way back to it: dup2 below
        // closes what 2 stood for. Both descriptors are checked before that call, so a failed open
        // ends the test while 2 is still untouched.
        const int saved = ::dup(2);
        const int file = ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(saved >= 0 && file >= 0);
        ::dup2(file, 2);
        ::close(file);
        // Declared outside the block so that the lines outlive the capture and can be compared
        // after descriptor 2 is the real standard error again.
        QStringList got;
        {
            // The block ends the capture's life before "after" is written. At this point
            // descriptor 2 is the test's file, so that file plays the part of the real standard
            // error for the capture.
            StderrCapture capture;
            // The whole text is written in one call before finish is reached, on the same thread.
            // The capture therefore has to take in the 200 KiB flood without waiting for finish to
            // read it; a pipe that nobody emptied would fill up and hang the test here.
            QCOMPARE(::write(2, written.constData(), size_t(written.size())), ssize_t(written.size()));
            got = capture.finish();
            // A second finish must be harmless and return nothing, not the same lines again.
            QCOMPARE(capture.finish(), QStringList());
        }
        // This line checks that descriptor 2 works again after the capture. The size of the array
        // is 7 with its closing NUL, so one is taken off and 6 bytes are written.
        const char after[] = "after\n";
        QCOMPARE(::write(2, after, sizeof after - 1), ssize_t(sizeof after - 1));
        ::dup2(saved, 2);
        ::close(saved);
        QCOMPARE(got, lines);
        QFile read(errFile);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const QByteArray all = read.readAll();
        // The order matters as well as the content: what the capture passed on has to be in the
        // file before anything written after it ended.
        const QByteArray expected = passedOn + after;
        // The sizes are compared first, which gives a readable message. The content is then
        // checked with QVERIFY, so that a difference in the flood does not print 200 KiB of text.
        QCOMPARE(all.size(), expected.size());
        QVERIFY(all == expected);
    }

    // Adding facts to a row copies them, so later changes do not reach back into rows already
    // added. Forward they do carry over: a field keeps its value for the following rows until it
    // is cleared or facts is assigned anew. Moving a row or adding one in between can thus change
    // what the rows after it describe.
    void conclusions_data()
    {
        QTest::addColumn<ConclusionFacts>("facts");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QStringList>("tryVariables");
        QTest::addColumn<QStringList>("unsetVariables");
        const QStringList none;
        // The lists are compared entry by entry, so the order of the two variables is part of what
        // is expected.
        const QStringList nvidiaOffload{"__NV_PRIME_RENDER_OFFLOAD=1", "__GLX_VENDOR_LIBRARY_NAME=nvidia"};
        const QString software =
            QStringLiteral("Software rendering ('llvmpipe (LLVM 15.0.6, 256 bits)') is in use");

        // contextGpu is the position 1 in the list, the NVIDIA card. The sentence takes its ids,
        // slot and driver from that entry, while the renderer's name in quotes comes from the
        // probe.
        ConclusionFacts facts = answered("NVIDIA GeForce RTX 2060/PCIe/SSE2", 4, 6, true, false);
        facts.gpus = gpus(intelNvidiaMachine());
        facts.contextGpu = 1;
        QTest::newRow("passed on a GPU") << facts << "passed"
                                         << "The check passed: OpenGL 4.6 from 'NVIDIA GeForce RTX "
                                            "2060/PCIe/SSE2' on the GPU NVIDIA 10de:1f99 at "
                                            "0000:01:00.0 (driver nvidia)."
                                         << none << none;

        // Under Strict a pass says what it was checked against when the list was not fresh.
        facts.strict = true;
        // With no list the renderer could not be checked at all. The situation remains "passed",
        // but the sentence has to say so and to name the failed download, the cache and the
        // fallback file as the places that gave nothing.
        facts.listSource = QStringLiteral("none");
        facts.downloadText = QStringLiteral("network error");
        QTest::newRow("passed, Strict, no list at hand")
            << facts << "passed"
            << "The check passed: OpenGL 4.6 from 'NVIDIA GeForce RTX 2060/PCIe/SSE2' on the GPU NVIDIA "
               "10de:1f99 "
               "at 0000:01:00.0 (driver nvidia). The renderer went unchecked: no block list was at hand "
               "(download "
               "network error, no cache, no fallback file)."
            << none << none;
        // Now there was a list, but an old one. The sentence therefore names the reason of the
        // failed download and the age of the cache instead of calling the renderer unchecked.
        facts.listSource = QStringLiteral("cache");
        facts.downloadText = QStringLiteral("refused, HTTP 404");
        facts.listAge = QStringLiteral("3 days old");
        QTest::newRow("passed, Strict, download failed, cache 3 days old")
            << facts << "passed"
            << "The check passed: OpenGL 4.6 from 'NVIDIA GeForce RTX 2060/PCIe/SSE2' on the GPU NVIDIA "
               "10de:1f99 "
               "at 0000:01:00.0 (driver nvidia). The download failed (refused, HTTP 404), so the renderer "
               "was "
               "checked against the cached list, 3 days old."
            << none << none;

        // An empty renderer must not leave a pair of empty quotes in the sentence. There are no
        // GPUs in these facts either, so the part that names one is left out.
        QTest::newRow("passed, renderer unnamed")
            << answered("", 3, 0, true, false) << "passed"
            << "The check passed: OpenGL 3.0 from an unnamed renderer." << none << none;

        // The version 4.0 would be enough, so the block list alone makes this check fail. The
        // sentence names the entry, its line and its file, which is what a user needs to find it.
        facts = answered("AMD Radeon HD 3000 Series", 4, 0, false, false);
        facts.blockedBy = QStringLiteral("Radeon HD 3000");
        facts.blockedLine = 2;
        facts.blockListPath = QStringLiteral("/home/u/.local/share/Norvane/Player/DevicesList");
        QTest::newRow("blocked") << facts << "blocked"
                                 << "The renderer 'AMD Radeon HD 3000 Series' is on the block list: entry "
                                    "'Radeon HD 3000' (line 2 of "
                                    "/home/u/.local/share/Norvane/Player/DevicesList) blocks it."
                                 << none << none;
        // The sentence is the same as in the row before, but the advice is not: the blocked
        // renderer is on index 0, and NVIDIA's card at index 1 is free and has its GLX library.
        // Offload leads to another renderer, which the entry does not block.
        facts.gpus = gpus(intelNvidiaMachine());
        facts.glxVendors = QStringList{"mesa", "nvidia"};
        facts.contextGpu = 0;
        QTest::newRow("blocked, another GPU idle")
            << facts << "blocked"
            << "The renderer 'AMD Radeon HD 3000 Series' is on the block list: entry 'Radeon HD 3000' (line "
               "2 of "
               "/home/u/.local/share/Norvane/Player/DevicesList) blocks it."
            << nvidiaOffload << none;

        facts = answered("Mesa DRI Intel(R) 965GM", 2, 1, false, false);
        facts.gpus = gpus({{0, "0000:00:02.0", 0x8086, 0x2a02, "i915", true}});
        facts.contextGpu = 0;
        QTest::newRow("version below 3") << facts << "version"
                                         << "The driver gives OpenGL 2.1 on 'Mesa DRI Intel(R) 965GM'; the "
                                            "application needs OpenGL 3.0 or later."
                                         << none << none;
        // The core profile version "0.0" stands for no useful answer and must not appear in the
        // sentence. The next row gives 3.3 instead, which is named because it is above the 2.1
        // that the driver gave.
        facts.gpus = gpus(intelNvidiaMachine());
        facts.glxVendors = QStringList{"mesa", "nvidia"};
        facts.coreProfileVersion = QStringLiteral("0.0");
        QTest::newRow("version below 3, discrete GPU idle")
            << facts << "version"
            << "The driver gives OpenGL 2.1 on 'Mesa DRI Intel(R) 965GM'; the application needs OpenGL 3.0 "
               "or later."
            << nvidiaOffload << none;
        facts.coreProfileVersion = QStringLiteral("3.3");
        // Clearing the GPUs takes away the offload advice of the row before. The index of the
        // context's device has to go with them, as it would point into an empty list.
        facts.gpus.clear();
        facts.contextGpu.reset();
        QTest::newRow("version below 3, core profile named")
            << facts << "version"
            << "The driver gives OpenGL 2.1 on 'Mesa DRI Intel(R) 965GM' (the driver names 3.3 for a core "
               "profile); the application needs OpenGL 3.0 or later."
            << none << none;

        // Both conditions for offload to NVIDIA hold: the card is not the boot GPU, and the vendor
        // library is among those found. The following rows take one condition away at a time and
        // expect another situation.
        facts = onLlvmpipe(intelNvidiaMachine());
        facts.glxVendors = QStringList{"mesa", "nvidia"};
        QTest::newRow("software, NVIDIA idle beside the boot GPU")
            << facts << "software-offload"
            << software + " while the GPU NVIDIA 10de:1f99 at 0000:01:00.0 (driver nvidia) sits idle."
            << nvidiaOffload << none;
        // Offload that the report's own facts rule out is not advised: NVIDIA's GLX library is
        // missing, the render node is closed, or the GPU's own vendor's driver is the one to install.
        facts.glxVendors = QStringList{"mesa"};
        // Without nvidia among the GLX vendors, offload is no way out. The sentence turns to the
        // boot GPU, whose Mesa driver is installed, and adds why the second GPU cannot help. Of
        // the two Mesa drivers in the list it names iris.
        facts.mesaDrivers = QStringList{"iris", "crocus"};
        QTest::newRow("software, NVIDIA idle, its GLX library missing")
            << facts << "software-driver-missing"
            << software + " although the machine has the GPU Intel 8086:9bc4 at 0000:00:02.0 (driver i915): "
                          "Mesa's driver for it (iris_dri.so) is installed, yet it does not render here. "
                          "Offload to the GPU NVIDIA 10de:1f99 at 0000:01:00.0 (driver nvidia) cannot help: "
                          "NVIDIA's GLX library (libGLX_nvidia.so.0) is not installed."
            << none << none;
        // The second card's node, renderD129, exists but is not among the nodes this user may
        // open. Advising DRI_PRIME=1 would send the user to a device that cannot be opened, so the
        // sentence names the closed node and no variable is offered.
        facts = onLlvmpipe(amdAmdMachine());
        facts.gpus[0].renderNode = QStringLiteral("renderD128");
        facts.gpus[1].renderNode = QStringLiteral("renderD129");
        facts.mesaDrivers = QStringList{"radeonsi"};
        facts.devices.known = true;
        facts.devices.root = QStringLiteral("/dev");
        facts.devices.driDirectory = true;
        facts.devices.renderNodes = QStringList{"renderD128", "renderD129"};
        facts.devices.openableRenderNodes = QStringList{"renderD128"};
        QTest::newRow("software, two AMD GPUs, the second's render node closed")
            << facts << "software-driver-missing"
            << software +
                   " although the machine has the GPU AMD 1002:1638 at 0000:06:00.0 (driver amdgpu): "
                   "Mesa's driver for it (radeonsi_dri.so) is installed, yet it does not render here. "
                   "Offload to the GPU AMD 1002:73df at 0000:03:00.0 (driver amdgpu) cannot help: this "
                   "user may not open its render node /dev/dri/renderD129."
            << none << none;
        // The GPUs are still visible in sysfs while /dev/dri is gone, which is how a container
        // looks that was not given the device. The GPUs and the Mesa driver carry over from the
        // row before, so the absent directory has to win over them.
        facts.devices.driDirectory = false;
        facts.devices.renderNodes.clear();
        facts.devices.openableRenderNodes.clear();
        facts.container = QStringLiteral("docker");
        QTest::newRow("container without /dev/dri")
            << facts << "container-no-device"
            << "The machine has the GPU AMD 1002:1638 at 0000:06:00.0 (driver amdgpu), but this process sees "
               "no "
               "/dev/dri (a docker container), so it gets 'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
            << none << none;
        // The same missing directory now has another cause, since the container is cleared and a
        // Flatpak is named. The next step has to differ with it, because a sandbox gets its
        // devices in another way than a container.
        facts.container.clear();
        facts.sandbox = QStringLiteral("flatpak");
        facts.sandboxApp = QStringLiteral("com.norvane.Player");
        QTest::newRow("Flatpak without --device=dri")
            << facts << "sandbox-no-device"
            << "The application runs in a Flatpak sandbox (com.norvane.Player) that was given no GPU device: "
               "the "
               "machine has the GPU AMD 1002:1638 at 0000:06:00.0 (driver amdgpu), but the sandbox has no "
               "/dev/dri, so it gets 'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
            << none << none;
        QTest::newRow("software, two AMD GPUs")
            << onLlvmpipe(amdAmdMachine()) << "software-offload"
            << software + " while the GPU AMD 1002:73df at 0000:03:00.0 (driver amdgpu) sits idle."
            << QStringList{"DRI_PRIME=1"} << none;
        // The card is NVIDIA's but runs on nouveau, which is Mesa's side. The advice follows the
        // driver and not the vendor: DRI_PRIME=1, not the two variables of NVIDIA's own driver.
        QTest::newRow("software, NVIDIA on nouveau")
            << onLlvmpipe({{0, "0000:00:02.0", 0x8086, 0x9bc4, "i915", true},
                           {1, "0000:01:00.0", 0x10de, 0x1f99, "nouveau", false}})
            << "software-offload"
            << software + " while the GPU NVIDIA 10de:1f99 at 0000:01:00.0 (driver nouveau) sits idle."
            << QStringList{"DRI_PRIME=1"} << none;
        QTest::newRow("software, one GPU")
            << onLlvmpipe(oneGpuMachine()) << "software-driver-missing"
            << software +
                   " although the machine has the GPU Intel 8086:9bc4 at 0000:00:02.0 (driver i915): its "
                   "OpenGL driver is missing or cannot open the device."
            << none << none;
        // The second device has a driver, but simple-framebuffer only shows a picture and does not
        // render. It must neither count as a usable GPU nor be named, so the sentence lists just
        // the NVIDIA card.
        QTest::newRow("software, no kernel driver")
            << onLlvmpipe({{0, "0000:01:00.0", 0x10de, 0x2684, "", true},
                           {1, "0000:00:01.0", 0x1234, 0x1111, "simple-framebuffer", false}})
            << "software-no-kernel-driver"
            << software + ": no GPU of the machine has a kernel driver that renders (NVIDIA 10de:2684 at "
                          "0000:01:00.0 (no driver))."
            << none << none;
        QTest::newRow("software, no GPU")
            << onLlvmpipe({}) << "software-no-gpu"
            << software + ", and the machine shows no GPU (no DRM device in sysfs)." << none << none;

        // This row would also fit a version that is too low or an idle NVIDIA card. The remote
        // display comes first, since neither a driver nor offload on this machine changes what the
        // X server at the other end gives.
        facts = answered("llvmpipe (LLVM 15.0.6, 256 bits)", 1, 4, false, true);
        facts.gpus = gpus(intelNvidiaMachine());
        facts.remoteSession = QStringLiteral("ssh");
        facts.directRendering = false;
        QTest::newRow("remote, indirect") << facts << "remote-session"
                                          << "The display is remote (SSH) and OpenGL renders indirectly "
                                             "through its X server, which gives OpenGL "
                                             "1.4 ('llvmpipe (LLVM 15.0.6, 256 bits)')."
                                          << none << none;
        // Rendering is direct this time, so the sentence speaks of the machine's GPU being out of
        // reach instead of indirect rendering. The idle NVIDIA card is again not offered.
        facts = onLlvmpipe(intelNvidiaMachine());
        facts.remoteSession = QStringLiteral("vnc");
        QTest::newRow("remote, direct software") << facts << "remote-session"
                                                 << "The display is remote (VNC), where the application "
                                                    "cannot render on this machine's GPU: it gets "
                                                    "'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
                                                 << none << none;

        // Nothing is known about the devices here, unlike in the earlier Flatpak row where
        // /dev/dri was known to be missing. The sandbox is then blamed for lacking the GL
        // extension.
        facts = onLlvmpipe(intelNvidiaMachine());
        facts.sandbox = QStringLiteral("flatpak");
        facts.sandboxApp = QStringLiteral("com.norvane.Player");
        QTest::newRow("Flatpak without the GL extension")
            << facts << "sandbox"
            << "The application runs in a Flatpak sandbox (com.norvane.Player) without the GL extension for "
               "this "
               "machine's driver, so it gets 'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
            << none << none;
        // A fresh ConclusionFacts has no answer from the probe, so there is no renderer to quote.
        // The sentence ends in the probe's error instead, and the sandbox still counts as the
        // cause.
        facts = ConclusionFacts();
        facts.probeError =
            QStringLiteral("OpenGL probe: cannot create an OpenGL context on Qt platform 'xcb'");
        facts.displayName = QStringLiteral(":0");
        facts.gpus = gpus(oneGpuMachine());
        facts.sandbox = QStringLiteral("snap");
        facts.sandboxApp = QStringLiteral("norvane-player");
        QTest::newRow("Snap, no context") << facts << "sandbox"
                                          << "The application runs in a Snap sandbox (norvane-player) "
                                             "without the GL extension for this machine's "
                                             "driver, so no OpenGL context could be made (OpenGL probe: "
                                             "cannot create an OpenGL context on Qt "
                                             "platform 'xcb')."
                                          << none << none;

        facts = answered("Mesa Intel(R) UHD Graphics 630 (CFL GT2)", 2, 1, false, false);
        // Two variables are set but one is blamed. Choosing the xcb platform does not affect the
        // version, so it must appear neither in the sentence nor among the variables to remove.
        facts.environment = {{QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("2.1")},
                             {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}};
        QTest::newRow("a variable forces the version")
            << facts << "environment"
            << "The environment forces the OpenGL version or driver (MESA_GL_VERSION_OVERRIDE=2.1), and it "
               "gets "
               "'Mesa Intel(R) UHD Graphics 630 (CFL GT2)' (OpenGL 2.1)."
            << none << QStringList{"MESA_GL_VERSION_OVERRIDE"};
        // Here both variables lead to llvmpipe, so both are named and both are to be removed.
        // Removing one alone would leave the other forcing it.
        facts = onLlvmpipe(oneGpuMachine());
        facts.environment = {{QStringLiteral("GALLIUM_DRIVER"), QStringLiteral("llvmpipe")},
                             {QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("true")}};
        QTest::newRow("variables force the driver")
            << facts << "environment"
            << "The environment forces the OpenGL version or driver (GALLIUM_DRIVER=llvmpipe, "
               "LIBGL_ALWAYS_SOFTWARE=true), and it gets 'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
            << none << QStringList{"GALLIUM_DRIVER", "LIBGL_ALWAYS_SOFTWARE"};
        facts = onLlvmpipe(amdAmdMachine());
        // The variable is present but says no. Judging by its presence would blame it; judging by
        // its value leaves the idle second AMD card as the explanation.
        facts.environment = {{QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("0")}};
        QTest::newRow("a variable set to false forces nothing")
            << facts << "software-offload"
            << software + " while the GPU AMD 1002:73df at 0000:03:00.0 (driver amdgpu) sits idle."
            << QStringList{"DRI_PRIME=1"} << none;

        facts = ConclusionFacts();
        facts.probeError =
            QStringLiteral("OpenGL probe: cannot create an OpenGL context on Qt platform 'minimal'");
        facts.gpus = gpus(oneGpuMachine());
        facts.displayName = QStringLiteral(":0");
        QTest::newRow("no context") << facts << "no-context"
                                    << "No OpenGL context could be made: OpenGL probe: cannot create an "
                                       "OpenGL context on Qt platform "
                                       "'minimal'."
                                    << none << none;

        // The error repeats the probe's error. The situation has to stay "no-context", as the
        // general "error" would hide the cause behind a sentence that merely says the check did
        // not finish.
        facts.finished = false; // Strict needs the renderer's name
        facts.error =
            QStringLiteral("OpenGL probe: cannot create an OpenGL context on Qt platform 'minimal'");
        QTest::newRow("no context, strict") << facts << "no-context"
                                            << "No OpenGL context could be made: OpenGL probe: cannot create "
                                               "an OpenGL context on Qt platform "
                                               "'minimal'."
                                            << none << none;

        // Qt on Linux reads its xcb variables, not QT_OPENGL (Windows only).
        facts = onLlvmpipe(oneGpuMachine());
        facts.environment = {{QStringLiteral("QT_OPENGL"), QStringLiteral("software")}};
        QTest::newRow("QT_OPENGL, which Qt on Linux does not read")
            << facts << "software-driver-missing"
            << software +
                   " although the machine has the GPU Intel 8086:9bc4 at 0000:00:02.0 (driver i915): its "
                   "OpenGL driver is missing or cannot open the device."
            << none << none;
        // This one is read by Qt's xcb platform, so unlike QT_OPENGL in the row before it is a
        // real cause and is to be removed.
        facts.environment = {{QStringLiteral("QT_XCB_FORCE_SOFTWARE_OPENGL"), QStringLiteral("1")}};
        QTest::newRow("Qt forced to software on an Intel GPU")
            << facts << "environment"
            << "The environment forces the OpenGL version or driver (QT_XCB_FORCE_SOFTWARE_OPENGL=1), and it "
               "gets 'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
            << none << QStringList{"QT_XCB_FORCE_SOFTWARE_OPENGL"};

        // The two rows that follow share this error and the offscreen platform. What separates
        // them is who chose it: the tool, for want of a display, or the user through
        // QT_QPA_PLATFORM. Only the second has a variable to remove.
        const QString offscreenError =
            QStringLiteral("OpenGL probe: cannot create an OpenGL context on Qt platform 'offscreen'");
        facts = ConclusionFacts();
        facts.probeError = offscreenError;
        facts.qtPlatform = QStringLiteral("offscreen");
        facts.qtPlatformChosenByTool = true;
        facts.gpus = gpus(oneGpuMachine());
        QTest::newRow("no display") << facts << "no-display"
                                    << "There is no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so "
                                       "opengl-check ran on Qt's offscreen platform, where no OpenGL context "
                                       "can be made (" +
                                           offscreenError + ")."
                                    << none << none;
        facts.qtPlatformChosenByTool = false;
        facts.displayName = QStringLiteral(":0");
        facts.environment = {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
        QTest::newRow("a platform without OpenGL, chosen by the user")
            << facts << "environment"
            << "The environment forces the OpenGL version or driver (QT_QPA_PLATFORM=offscreen), and no "
               "OpenGL "
               "context could be made (" +
                   offscreenError + ")."
            << none << QStringList{"QT_QPA_PLATFORM"};

        // Offload asked for, on the evidence of the libraries that would render there.
        const Environment nvidiaAsked{{"__GLX_VENDOR_LIBRARY_NAME", "nvidia"},
                                      {"__NV_PRIME_RENDER_OFFLOAD", "1"}};
        const QString nvidiaAskedText =
            QStringLiteral("__GLX_VENDOR_LIBRARY_NAME=nvidia, __NV_PRIME_RENDER_OFFLOAD=1");
        const QStringList nvidiaAskedList{"__GLX_VENDOR_LIBRARY_NAME=nvidia", "__NV_PRIME_RENDER_OFFLOAD=1"};
        facts = onLlvmpipe(intelNvidiaMachine());
        facts.environment = pairs(nvidiaAsked);
        facts.glxVendors = QStringList{"mesa"};
        QTest::newRow("NVIDIA offload asked, its GLX library missing")
            << facts << "offload-unavailable"
            << "Offload to the GPU NVIDIA 10de:1f99 at 0000:01:00.0 (driver nvidia) is asked for (" +
                   nvidiaAskedText +
                   "), but NVIDIA's GLX library (libGLX_nvidia.so.0) is not installed, so it gets 'llvmpipe "
                   "(LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
            // The variables help only once the library is there: a script that set them alone would
            // change nothing.
            << none << none;
        // The library is there now, so the variables are right and the cause lies deeper. They are
        // given again as the ones to try, since they have to stay set once the cause is dealt
        // with.
        facts.glxVendors = QStringList{"mesa", "nvidia"};
        QTest::newRow("NVIDIA offload asked, its GLX library installed")
            << facts << "offload-unavailable"
            << "Offload to the GPU NVIDIA 10de:1f99 at 0000:01:00.0 (driver nvidia) is asked for (" +
                   nvidiaAskedText +
                   "), and NVIDIA's GLX library (libGLX_nvidia.so.0) is installed, yet it gets 'llvmpipe "
                   "(LLVM "
                   "15.0.6, 256 bits)' (OpenGL 4.5): its libraries and its kernel module may differ in "
                   "version, "
                   "or the X server does not offer the GPU for offload."
            << nvidiaAskedList << none;
        // The variables ask for a GPU the machine does not have. Here they can be removed, in
        // contrast to the rows above, where the card is present and something else is missing.
        facts = onLlvmpipe(oneGpuMachine());
        facts.environment = pairs(nvidiaAsked);
        QTest::newRow("NVIDIA offload asked, no NVIDIA GPU")
            << facts << "offload-unavailable"
            << "Offload to an NVIDIA GPU is asked for (" + nvidiaAskedText +
                   "), but the machine shows no such GPU beside the one in use, and it gets 'llvmpipe (LLVM "
                   "15.0.6, 256 bits)' (OpenGL 4.5)."
            << none << QStringList{"__GLX_VENDOR_LIBRARY_NAME", "__NV_PRIME_RENDER_OFFLOAD"};
        facts = onLlvmpipe(amdAmdMachine());
        facts.environment = {{QStringLiteral("DRI_PRIME"), QStringLiteral("1")}};
        facts.missingMesaDrivers = QStringList{"radeonsi"};
        QTest::newRow("DRI_PRIME on AMD and AMD, Mesa's driver missing")
            << facts << "offload-unavailable"
            << "Offload to the GPU AMD 1002:73df at 0000:03:00.0 (driver amdgpu) is asked for (DRI_PRIME=1), "
               "but Mesa's driver for it (radeonsi_dri.so) is not installed, so it gets 'llvmpipe (LLVM "
               "15.0.6, 256 bits)' (OpenGL 4.5)."
            << none << none;
        // With Mesa's driver in place, the value 1 may have picked another device. The advice
        // names the GPU by its slot: 0000:03:00.0 becomes pci-0000_03_00_0, with the colons and
        // the dot replaced by underscores.
        facts.missingMesaDrivers.clear();
        facts.mesaDrivers = QStringList{"radeonsi"};
        QTest::newRow("DRI_PRIME on AMD and AMD, Mesa's driver installed")
            << facts << "offload-unavailable"
            << "Offload to the GPU AMD 1002:73df at 0000:03:00.0 (driver amdgpu) is asked for (DRI_PRIME=1), "
               "and Mesa's driver for it (radeonsi_dri.so) is installed, yet it gets 'llvmpipe (LLVM 15.0.6, "
               "256 bits)' (OpenGL 4.5): the user may not open the GPU's render node, or DRI_PRIME picks "
               "another device."
            << QStringList{"DRI_PRIME=pci-0000_03_00_0"} << none;
        // The one row group where something is set and something removed at once: DRI_PRIME does
        // not reach NVIDIA's driver, so it goes, and the two variables that do reach it take its
        // place.
        facts = onLlvmpipe(intelNvidiaMachine());
        facts.environment = {{QStringLiteral("DRI_PRIME"), QStringLiteral("1")}};
        facts.glxVendors = QStringList{"mesa", "nvidia"};
        QTest::newRow("DRI_PRIME toward NVIDIA's driver")
            << facts << "offload-unavailable"
            << "Offload is asked for with DRI_PRIME=1, but the GPU NVIDIA 10de:1f99 at 0000:01:00.0 (driver "
               "nvidia) runs on NVIDIA's driver, which those variables do not reach, so it gets 'llvmpipe "
               "(LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
            << nvidiaOffload << QStringList{"DRI_PRIME"};

        facts = onLlvmpipe({});
        facts.sandbox = QStringLiteral("flatpak");
        facts.sandboxApp = QStringLiteral("com.norvane.Player");
        QTest::newRow("Flatpak without a GPU")
            << facts << "sandbox-no-gpu"
            << "The application runs in a Flatpak sandbox (com.norvane.Player) that shows no GPU (no DRM "
               "device "
               "in sysfs), so it gets 'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)."
            << none << none;

        QTest::newRow("VMware's adapter without 3D")
            << onLlvmpipe({{0, "0000:00:0f.0", 0x15ad, 0x0405, "vmwgfx", true}}) << "virtual-gpu"
            << software + " on a virtual machine's display adapter, VMware 15ad:0405 at 0000:00:0f.0 (driver "
                          "vmwgfx), which renders OpenGL only when the machine's 3D acceleration is on."
            << none << none;
        // The ids 1234:1111 also occur above with the driver simple-framebuffer, where the device
        // was passed over. With bochs-drm as its driver it is taken for a virtual machine's
        // adapter, so the driver has a say beside the ids.
        QTest::newRow("QEMU's standard VGA")
            << onLlvmpipe({{0, "0000:00:02.0", 0x1234, 0x1111, "bochs-drm", true}}) << "virtual-gpu"
            << software + " on a virtual machine's display adapter, QEMU 1234:1111 at 0000:00:02.0 (driver "
                          "bochs-drm), which renders OpenGL only when the machine's 3D acceleration is on."
            << none << none;

        // Two things are wrong at once, and the sentence has to give both: why software rendering
        // is in use, and that its version 2.1 fails the check. With 4.5 the same machine is
        // "software-no-gpu".
        facts = answered(llvmpipe, 2, 1, false, true);
        QTest::newRow("software rendering below 3.0")
            << facts << "software-version"
            << software +
                   ", and the machine shows no GPU (no DRM device in sysfs). It gives OpenGL 2.1 only, "
                   "and the application needs OpenGL 3.0 or later."
            << none << none;

        const QString xcbError =
            QStringLiteral("OpenGL probe: cannot create an OpenGL context on Qt platform 'xcb'");
        facts = ConclusionFacts();
        facts.probeError = xcbError;
        facts.displayName = QStringLiteral(":99");
        facts.qtPlatform = QStringLiteral("xcb");
        // A known "no" from Qt's messages is what makes this case; an unset value would leave it
        // at "no-context". As EGL was not tried yet, it is offered as the thing to try.
        facts.xServerHasGlx = false;
        QTest::newRow("X server without GLX") << facts << "missing-glx"
                                              << "The X server (DISPLAY ':99') has no GLX extension, so Qt's "
                                                 "GLX integration could not start, and "
                                                 "no OpenGL context could be made (" +
                                                     xcbError + ")."
                                              << QStringList{"QT_XCB_GL_INTEGRATION=xcb_egl"} << none;
        // EGL has been tried now and gave no context, so advising it again would lead nowhere. The
        // sentence says so and the list of variables becomes empty.
        facts.glIntegration = QStringLiteral("xcb_egl");
        QTest::newRow("X server without GLX, EGL tried")
            << facts << "missing-glx"
            << "The X server (DISPLAY ':99') has no GLX extension, so Qt's GLX integration could not start "
               "and "
               "its EGL integration gave no context either, and no OpenGL context could be made (" +
                   xcbError + ")."
            << none << none;

        // The same machine without the loader's line is "software-driver-missing", a guess between
        // two causes. The line replaces the guess, so it is quoted word for word and takes
        // precedence.
        facts = onLlvmpipe(oneGpuMachine());
        facts.driverLoaderLines = QStringList{
            "MESA-LOADER: failed to open iris: /usr/lib/dri/iris_dri.so: cannot open shared object file: No "
            "such file or directory (search paths /usr/lib/dri, suffix _dri)"};
        QTest::newRow("the driver's loader says why")
            << facts << "driver-load-failed"
            << "The OpenGL driver did not load, and its loader says why: 'MESA-LOADER: failed to open iris: "
               "/usr/lib/dri/iris_dri.so: cannot open shared object file: No such file or directory (search "
               "paths /usr/lib/dri, suffix _dri)'; so it gets 'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL "
               "4.5)."
            << none << none;

        // The probe answered with 4.6 on a real GPU, so nothing is wrong with OpenGL. The check
        // ended for a reason outside it, and the sentence gives that reason alone.
        facts = answered("Mesa Intel(R) UHD Graphics 630 (CFL GT2)", 4, 6, false, false);
        facts.finished = false;
        facts.error = QStringLiteral("cannot write the settings file /x/settings.ini");
        QTest::newRow("did not finish") << facts << "error"
                                        << "The check did not finish: cannot write the settings file "
                                           "/x/settings.ini."
                                        << none << none;

        // A variable is blamed only where the facts leave it a cause: Qt's default integration, the
        // only GLX vendor there is, Debian's own driver folder, a version Mesa ignores or one that
        // kept the version at 3 or more are not why software rendering is in use.
        const QList<QPair<const char*, const char*>> harmlessOnes{
            {"QT_XCB_GL_INTEGRATION", "xcb_glx"},
            {"__GLX_VENDOR_LIBRARY_NAME", "mesa"},
            {"LIBGL_DRIVERS_PATH", "/usr/lib/" OPENGL_CHECK_TEST_MULTIARCH "/dri"},
            {"MESA_GL_VERSION_OVERRIDE", "abc"},
            {"MESA_GL_VERSION_OVERRIDE", "3.3"}};
        // The facts are made anew in each round, so one variable is tested at a time. The sentence
        // expected is the one of "software, one GPU", as if the variable were not set.
        for (const auto& variable : harmlessOnes) {
            facts = onLlvmpipe(oneGpuMachine());
            facts.environment = pairs({variable});
            facts.glxVendors = QStringList{"mesa"};
            // The name is built from the variable and its value, because MESA_GL_VERSION_OVERRIDE
            // occurs twice and the name alone would give two rows the same title.
            QTest::addRow("harmless %s=%s", variable.first, variable.second)
                << facts << "software-driver-missing"
                << software +
                       " although the machine has the GPU Intel 8086:9bc4 at 0000:00:02.0 (driver i915): "
                       "its OpenGL driver is missing or cannot open the device."
                << none << none;
        }
        facts = onLlvmpipe({{0, "0000:00:02.0", 0x8086, 0x9bc4, "", true}});
        QTest::newRow("Intel GPU without its kernel driver")
            << facts << "software-no-kernel-driver"
            << software + ": no GPU of the machine has a kernel driver that renders (Intel 8086:9bc4 at "
                          "0000:00:02.0 (no driver))."
            << none << none;
        // This adapter is not on a PCI slot, so the slot is empty. The sentence falls back to the
        // card's name, "at card0", instead of leaving a gap.
        facts = answered("llvmpipe (LLVM 15.0.6, 256 bits)", 4, 5, true, true);
        facts.gpus = gpus({{0, "", 0x1414, 0x5353, "hyperv_drm", true}});
        QTest::newRow("Hyper-V's adapter")
            << facts << "virtual-gpu"
            << software + " on a virtual machine's display adapter, Microsoft 1414:5353 at card0 (driver "
                          "hyperv_drm), which renders OpenGL only when the machine's 3D acceleration is on."
            << none << none;
        // No GPU is listed, which elsewhere gives "software-no-gpu". Under WSL that is no finding,
        // because the GPU is reached through Windows, so the sentence speaks of /dev/dxg and the
        // d3d12 driver.
        facts = answered("llvmpipe (LLVM 15.0.6, 256 bits)", 4, 5, true, true);
        facts.wsl = true;
        facts.devices.known = true;
        facts.devices.root = QStringLiteral("/dev");
        QTest::newRow("WSL without /dev/dxg")
            << facts << "wsl"
            << "The application runs under WSL, where OpenGL reaches the GPU through Windows' driver "
               "(/dev/dxg "
               "missing, Mesa's d3d12 driver not found), and it gets 'llvmpipe (LLVM 15.0.6, 256 bits)' "
               "(OpenGL 4.5)."
            << none << none;
        facts = ConclusionFacts();
        facts.probeError = QStringLiteral("no OpenGL context");
        facts.displayName = QStringLiteral(":0");
        // GLX is present, so the missing extension is ruled out as the cause and the depth of 8
        // bits remains.
        facts.screenDepth = 8;
        facts.xServerHasGlx = true;
        QTest::newRow("an 8-bit display")
            << facts << "display-depth"
            << "The display (DISPLAY ':0') has a depth of 8 bits, which has no RGB "
               "visual for OpenGL, so no OpenGL context could be made (no OpenGL "
               "context)."
            << none << none;
        // The display could not be opened, so the error text is set and there is no answer from
        // the probe. Its blank at the end is intended: the sentence quotes it unchanged and shows
        // "display )".
        facts = ConclusionFacts();
        facts.display = ConclusionFacts::Display::CannotOpen;
        facts.waylandDisplayName = QStringLiteral("wayland-0");
        facts.error = QStringLiteral("cannot open the display: could not connect to display ");
        QTest::newRow("Wayland session, Qt on xcb")
            << facts << "wayland-on-xcb"
            << "The session is Wayland (WAYLAND_DISPLAY 'wayland-0') without an X display (DISPLAY is "
               "unset), and "
               "Qt started on X11 (platform xcb), so the check could not run (cannot open the display: could "
               "not connect to display )."
            << QStringList{"QT_QPA_PLATFORM=wayland"} << none;
        // CannotOpen stays set from the row before. With DISPLAY present and an error about
        // authorization, the server is running and turned the user away, which calls for other
        // advice than a missing display.
        facts.waylandDisplayName.clear();
        facts.displayName = QStringLiteral(":0");
        facts.error = QStringLiteral("cannot open the display: Authorization required, but no authorization "
                                     "protocol specified");
        QTest::newRow("X server refuses the user")
            << facts << "display-refused"
            << "The X server (DISPLAY ':0') runs, but refuses this user (cannot open the display: "
               "Authorization "
               "required, but no authorization protocol specified), so the check could not run."
            << none << none;
        // The check passed on a real GPU, yet the situation is not "passed": with the offscreen
        // platform the application would start and show nothing. The display that is set shows
        // that a window would have been possible.
        facts = answered("Mesa Intel(R) UHD Graphics 630 (CFL GT2)", 4, 6, true, false);
        facts.environment = pairs({{"QT_QPA_PLATFORM", "offscreen"}});
        facts.displayName = QStringLiteral(":0");
        QTest::newRow("offscreen forced on a desktop")
            << facts << "platform-without-window"
            << "The check passed (OpenGL 4.6 from 'Mesa Intel(R) UHD Graphics 630 (CFL GT2)'), but "
               "QT_QPA_PLATFORM=offscreen is forced, on which the application shows no window."
            << none << QStringList{"QT_QPA_PLATFORM"};
        // One of the two variables is missing, and the machine has the library. The advice has to
        // name both, since the user would otherwise repeat the half that did not work.
        facts = onLlvmpipe(intelNvidiaMachine());
        facts.environment = pairs({{"__NV_PRIME_RENDER_OFFLOAD", "1"}});
        facts.glxVendors = QStringList{"mesa", "nvidia"};
        QTest::newRow("__NV_PRIME_RENDER_OFFLOAD=1 alone")
            << facts << "offload-unavailable"
            << "Offload to the GPU NVIDIA 10de:1f99 at 0000:01:00.0 (driver nvidia) is asked for "
               "(__NV_PRIME_RENDER_OFFLOAD=1), and NVIDIA's GLX library (libGLX_nvidia.so.0) is installed, "
               "yet it "
               "gets 'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5): its libraries and its kernel module "
               "may "
               "differ in version, or the X server does not offer the GPU for offload."
            << QStringList{"__NV_PRIME_RENDER_OFFLOAD=1", "__GLX_VENDOR_LIBRARY_NAME=nvidia"} << none;
    }

    // What the trials reached decides the advice: a step tried and found better is given as tried,
    // with what it reached; one that changed nothing is not given, and a variable whose removal
    // changed nothing is not blamed.
    void triedAdvice()
    {
        // The variable and the idle second AMD card are two possible causes on one machine, so
        // there is more than one step to try and the order of the steps can be checked.
        ConclusionFacts facts = onLlvmpipe(amdAmdMachine());
        facts.mesaDrivers = QStringList{"radeonsi"};
        facts.environment = pairs({{"GALLIUM_DRIVER", "llvmpipe"}});
        QList<TrialStep> steps = candidateSteps(facts);
        QVERIFY(!steps.isEmpty() && steps.size() <= maxTrials);
        // A step holds the variables to set and then those to remove. The first one sets nothing
        // and removes the blamed variable, so that its effect is seen by itself before offload is
        // added.
        QCOMPARE(steps.front(), (TrialStep{{}, {"GALLIUM_DRIVER"}}));
        // The offload that follows keeps the blamed variable removed.
        QVERIFY(steps.contains(TrialStep{{"DRI_PRIME=1"}, {"GALLIUM_DRIVER"}}));
        // Before any trial has run, the advice stands on the facts alone and has to be marked as
        // not tried.
        QCOMPARE(conclude(facts).trial, NextStepTrial::NotTried);

        facts.trialsRun = true;
        // A trial that ended well: the step, its outcome, the renderer reached, no software
        // rendering and the situation "passed". The advice then carries this renderer's name as
        // proof.
        facts.trials = {TrialResult{steps.front(), "success", "AMD Radeon RX 6700 XT", false, "passed", 0.2}};
        Conclusion conclusion = conclude(facts);
        QCOMPARE(conclusion.trial, NextStepTrial::Tried);
        QCOMPARE(conclusion.unsetVariables, QStringList{"GALLIUM_DRIVER"});
        QVERIFY2(
            conclusion.nextStep.contains(QLatin1String("tried: the check passes on 'AMD Radeon RX 6700 XT'")),
            qPrintable(conclusion.nextStep));

        // Removing it changed nothing, nor did offload: neither is advised, nor the variable blamed.
        facts.trials = {
            TrialResult{steps.front(), "success", llvmpipe, true, "software-offload", 0.2},
            TrialResult{
                {{"DRI_PRIME=1"}, {"GALLIUM_DRIVER"}}, "success", llvmpipe, true, "offload-unavailable", 0.2},
            TrialResult{{{"DRI_PRIME=1"}, {}}, "success", llvmpipe, true, "offload-unavailable", 0.2}};
        conclusion = conclude(facts);
        // With the variable and the offload both ruled out, the conclusion falls back to the
        // driver of the GPU. The sentence still reports the offload trial, so the user does not
        // repeat it.
        QCOMPARE(situationKey(conclusion.situation), QStringLiteral("software-driver-missing"));
        QCOMPARE(conclusion.tryVariables, QStringList());
        QCOMPARE(conclusion.unsetVariables, QStringList());
        QVERIFY(!conclusion.sentence.contains(QLatin1String("GALLIUM_DRIVER")));
        QVERIFY2(conclusion.sentence.contains(QLatin1String("started with DRI_PRIME=1, the check passes on")),
                 qPrintable(conclusion.sentence));
        // Trials did run, but none of them was for the advice that is now given. Marking it as
        // tried would lend it a proof it does not have.
        QCOMPARE(conclusion.trial, NextStepTrial::NotTried);

        // A run that passed on a GPU tries nothing.
        ConclusionFacts onGpu = answered("AMD Radeon RX 6700 XT", 4, 6, true, false);
        // A second GPU is idle here too, but the check passed on real hardware, so there is no
        // fault that a trial could remove. NothingToTry is kept apart from NotTried for this case.
        onGpu.gpus = gpus(amdAmdMachine());
        QVERIFY(candidateSteps(onGpu).isEmpty());
        QCOMPARE(conclude(onGpu).trial, NextStepTrial::NothingToTry);
    }

    void conclusions()
    {
        // The expected situation is compared by its key and not by the enumerator, so the table
        // also pins the names given out as text.
        QFETCH(ConclusionFacts, facts);
        QFETCH(QString, situation);
        QFETCH(QString, sentence);
        QFETCH(QStringList, tryVariables);
        QFETCH(QStringList, unsetVariables);
        const Conclusion conclusion = conclude(facts);
        QCOMPARE(situationKey(conclusion.situation), situation);
        QCOMPARE(conclusion.sentence, sentence);
        QCOMPARE(conclusion.tryVariables, tryVariables);
        QCOMPARE(conclusion.unsetVariables, unsetVariables);
        // The checks from here on hold for the whole table and do not depend on a row's columns.
        // They compare the advice with the facts it was drawn from, so a new row is covered by
        // them without extra work.
        QVERIFY(!conclusion.nextStep.isEmpty());
        // The next step names every variable to try and to remove.
        for (const QString& variable : tryVariables + unsetVariables)
            QVERIFY2(conclusion.nextStep.contains(variable), qPrintable(conclusion.nextStep));
        // ... and contradicts no fact of the same report: no install of what is installed, no NVIDIA
        // offload without NVIDIA's library unless installing it comes first, no other vendor's driver.
        if (conclusion.nextStep.contains(QLatin1String("Install Mesa's OpenGL drivers")))
            QVERIFY2(facts.mesaDrivers.isEmpty() || !facts.missingMesaDrivers.isEmpty(),
                     qPrintable(conclusion.nextStep));
        // The row for an idle NVIDIA card has the library among its vendors and meets the first
        // condition. Advice that begins with "Install" meets the second, because the library is
        // then put in place before the variables are used.
        if (conclusion.tryVariables.contains(QStringLiteral("__NV_PRIME_RENDER_OFFLOAD=1")))
            QVERIFY2(facts.glxVendors.contains(QLatin1String("nvidia")) ||
                         conclusion.nextStep.startsWith(QLatin1String("Install")),
                     qPrintable(conclusion.nextStep));
        // The two variables belong together: one asks for the NVIDIA card and the other chooses
        // the library that can render on it.
        if (conclusion.tryVariables.contains(QStringLiteral("__NV_PRIME_RENDER_OFFLOAD=1")))
            QVERIFY(conclusion.tryVariables.contains(QStringLiteral("__GLX_VENDOR_LIBRARY_NAME=nvidia")));
        // On a machine whose single GPU is Intel's, advice about amdgpu or nouveau would concern
        // hardware that is not there. Machines with more than one GPU are left out, as another
        // vendor's driver may be right for them.
        for (const GpuDevice& gpu : facts.gpus)
            if (gpu.vendorId == 0x8086u && facts.gpus.size() == 1)
                QVERIFY2(!conclusion.nextStep.contains(QLatin1String("amdgpu")) &&
                             !conclusion.nextStep.contains(QLatin1String("nouveau")),
                         qPrintable(conclusion.nextStep));
    }

    // libEGL's warnings are no failed driver load: on llvmpipe the report concludes as it would
    // without them, and where a loader's failure comes after one, the failure is what it quotes.
    void loaderWarningsAreNoLoadFailure_data()
    {
        // The lines are chosen so that no simple prefix decides. "libEGL warning:" begins harmless
        // lines as well as a failed load, and "MESA-LOADER: failed" stands both before "to
        // retrieve device information", which is harmless, and before "to open swrast", which is
        // not.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("failure"); // the line the report quotes; empty: no failed load
        const QString dri3 = QStringLiteral("libEGL warning: DRI3 error: Could not get DRI3 device");
        const QString noFd = QStringLiteral("libEGL warning: failed to get driver name for fd -1");
        const QString eglLoader = QStringLiteral(
            "libEGL warning: MESA-LOADER: failed to open swrast: /x/swrast_dri.so: cannot open shared "
            "object file: No such file or directory (search paths /x, suffix _dri)");
        const QString glLoader = QStringLiteral("libGL error: failed to load driver: iris");
        QTest::newRow("Mesa 26 on Xvfb") << QStringList{dri3} << QString();
        QTest::newRow("Mesa 26 under Weston")
            << QStringList{noFd,
                           QStringLiteral(
                               "libEGL warning: MESA-LOADER: failed to retrieve device information"),
                           QStringLiteral("libEGL warning: egl: failed to create dri2 screen")}
            << QString();
        // The harmless line comes first in this row and the next. Quoting the first line would
        // give the user a warning in place of the failure.
        QTest::newRow("a warning, then libEGL's loader fails") << QStringList{dri3, eglLoader} << eglLoader;
        QTest::newRow("a warning, then libGL's loader fails") << QStringList{noFd, glLoader} << glLoader;
    }

    void loaderWarningsAreNoLoadFailure()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, failure);
        ConclusionFacts facts = onLlvmpipe(oneGpuMachine());
        // The conclusion without any loader lines is the yardstick for the harmless rows. It is
        // checked first not to be a failed load already, or the comparison below would prove
        // nothing.
        const Conclusion quiet = conclude(facts);
        QVERIFY(quiet.situation != Situation::DriverLoadFailed);
        facts.driverLoaderLines = lines;
        const Conclusion conclusion = conclude(facts);
        if (failure.isEmpty()) {
            // The sentence is compared along with the situation, so a harmless warning may not
            // slip into the text either.
            QCOMPARE(situationKey(conclusion.situation), situationKey(quiet.situation));
            QCOMPARE(conclusion.sentence, quiet.sentence);
        } else {
            QCOMPARE(situationKey(conclusion.situation), QStringLiteral("driver-load-failed"));
            // The quotes are part of the search: the line has to be there in full, from its prefix
            // to its end, and not shortened or mixed with the warning before it.
            QVERIFY2(conclusion.sentence.contains(QLatin1Char('\'') + failure + QLatin1Char('\'')),
                     qPrintable(conclusion.sentence));
        }
    }
};

// This main makes a QCoreApplication, so the tests run on a machine without a display. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(tst_OpenglCheckDiagnosis)
#include "tst_openglcheck_diagnosis.moc"

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "Conclusion.h"

#include "DriverLibraries.h"
#include "StderrCapture.h"

#include <algorithm>
#include <iterator>

namespace OpenglCheck {

namespace {

// Variables that make Mesa, libglvnd or Qt choose a version or a driver other than the machine's
// own; those named as booleans force only when set to a true value.
const char* const versionVariables[] = {"MESA_GL_VERSION_OVERRIDE", "MESA_GLSL_VERSION_OVERRIDE",
                                        "MESA_GLES_VERSION_OVERRIDE"};
const char* const booleanDriverVariables[] = {"LIBGL_ALWAYS_SOFTWARE", "LIBGL_ALWAYS_INDIRECT"};
const char* const driverVariables[] = {"GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "LIBGL_DRIVERS_PATH",
                                       "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES",
                                       "__EGL_VENDOR_LIBRARY_DIRS",
                                       // Qt's xcb plugin reads both: the second by its presence alone.
                                       // (QT_OPENGL is read on Windows only.)
                                       "QT_XCB_GL_INTEGRATION", "QT_XCB_FORCE_SOFTWARE_OPENGL"};

// The Qt platforms on which no OpenGL context can be made.
const char* const platformsWithoutOpengl[] = {"minimal", "linuxfb", "vnc", "offscreen"};

// Kernel drivers of virtual machines' display adapters, and the PCI vendors of such adapters:
// their OpenGL is the host's, through the hypervisor, or none.
const char* const virtualAdapterDrivers[] = {"virtio_gpu", "vmwgfx",     "qxl",         "vboxvideo", "bochs",
                                             "bochs-drm",  "hyperv_drm", "cirrus-qemu", "vboxsf_drm"};
const unsigned virtualAdapterVendors[] = {0x15ad, 0x1af4, 0x1b36, 0x1234, 0x80ee, 0x1414};

bool isOneOf(const QString& name, const char* const* names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (name == QLatin1String(names[i]))
            return true;
    return false;
}

// Mesa's reading of a boolean variable.
bool isTrue(const QString& value)
{
    const QString lower = value.trimmed().toLower();
    return lower == QLatin1String("1") || lower == QLatin1String("true") || lower == QLatin1String("yes") ||
           lower == QLatin1String("y");
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The renderer as a sentence names it; a probe answer can leave it empty (opengl-check's fixed one).
QString rendererName(const ConclusionFacts& facts)
{
    return facts.renderer.isEmpty() ? QStringLiteral("an unnamed renderer") : quoted(facts.renderer);
}

QString versionText(const ConclusionFacts& facts)
{
    return QStringLiteral("%1.%2").arg(facts.majorVersion).arg(facts.minorVersion);
}

// What the probe got, for a sentence: "'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)", or the
// probe's error.
QString whatTheProbeGot(const ConclusionFacts& facts)
{
    if (!facts.probeAnswered)
        return QStringLiteral("no OpenGL context could be made (%1)").arg(facts.probeError);
    return QStringLiteral("it gets %1 (OpenGL %2)").arg(rendererName(facts), versionText(facts));
}

// The variables that make the application render on that GPU instead of the default one.
QStringList offloadVariables(const GpuDevice& gpu)
{
    if (gpu.driver == QLatin1String("nvidia"))
        return {QStringLiteral("__NV_PRIME_RENDER_OFFLOAD=1"),
                QStringLiteral("__GLX_VENDOR_LIBRARY_NAME=nvidia")};
    return {QStringLiteral("DRI_PRIME=1")};
}

// A GPU that could render but does not carry the context: the discrete one beside the boot GPU
// of a hybrid laptop, or the second of two. Empty when there is no other GPU to try.
std::optional<GpuDevice> idleGpu(const ConclusionFacts& facts)
{
    QList<int> candidates;
    for (int i = 0; i < facts.gpus.size(); ++i)
        if (facts.gpus[i].canAccelerate() && facts.contextGpu != i)
            candidates.append(i);
    if (candidates.isEmpty())
        return std::nullopt;
    // The default GPU (the boot GPU, or the one the context runs on) is never the one to switch to.
    for (int i : candidates)
        if (!facts.gpus[i].bootGpu)
            return facts.gpus[i];
    if (facts.contextGpu)
        return facts.gpus[candidates.front()];
    return std::nullopt;
}

// Where another GPU sits idle, the next step of a failed check is to start on that one: sets the
// variables and the step, and says whether it did.
bool suggestIdleGpu(const ConclusionFacts& facts, Conclusion& conclusion)
{
    const std::optional<GpuDevice> other = idleGpu(facts);
    if (!other)
        return false;
    conclusion.tryVariables = offloadVariables(*other);
    conclusion.nextStep =
        QStringLiteral("Start the application on the other GPU, %1, with %2, or update the graphics driver.")
            .arg(gpuDescription(*other), conclusion.tryVariables.join(QLatin1Char(' ')));
    return true;
}

QString valueOf(const ConclusionFacts& facts, const char* name)
{
    for (const auto& variable : facts.environment)
        if (variable.first == QLatin1String(name))
            return variable.second;
    return QString();
}

// The offload variables that are set and ask for another GPU, as NAME=VALUE.
QStringList offloadRequest(const ConclusionFacts& facts)
{
    QStringList asked;
    for (const auto& variable : facts.environment) {
        const QString& name = variable.first;
        const QString& value = variable.second;
        if ((name == QLatin1String("__NV_PRIME_RENDER_OFFLOAD") && isTrue(value)) ||
            (name == QLatin1String("__GLX_VENDOR_LIBRARY_NAME") && value == QLatin1String("nvidia")) ||
            (name == QLatin1String("DRI_PRIME") && !value.isEmpty() && value != QLatin1String("0")))
            asked.append(name + QLatin1Char('=') + value);
    }
    return asked;
}

bool isVirtualAdapter(const GpuDevice& gpu)
{
    for (const char* driver : virtualAdapterDrivers)
        if (gpu.driver == QLatin1String(driver))
            return true;
    if (gpu.vendorId)
        for (unsigned vendor : virtualAdapterVendors)
            if (*gpu.vendorId == vendor)
                return true;
    return false;
}

QStringList namesOf(const QStringList& assignments)
{
    QStringList names;
    for (const QString& assignment : assignments)
        names.append(assignment.section(QLatin1Char('='), 0, 0));
    return names;
}

QString nvidiaVersionText(const GpuDevice& gpu)
{
    return gpu.driverVersion.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(gpu.driverVersion);
}

// Offload to another GPU was asked for, and the context is not on it: whether the libraries that
// render there are installed decides what to do.
Conclusion offloadUnavailable(const ConclusionFacts& facts, const QStringList& asked)
{
    Conclusion conclusion;
    conclusion.situation = Situation::OffloadUnavailable;
    const QString askedText = asked.join(QLatin1String(", "));
    // NVIDIA's variables begin with "__"; DRI_PRIME is Mesa's.
    bool nvidiaAsked = false;
    for (const QString& assignment : asked)
        nvidiaAsked = nvidiaAsked || assignment.startsWith(QLatin1String("__"));
    std::optional<GpuDevice> target;
    if (nvidiaAsked) {
        for (const GpuDevice& gpu : facts.gpus)
            if (gpu.vendorId == 0x10deu && !target)
                target = gpu;
    } else {
        target = idleGpu(facts);
    }
    const QString got = whatTheProbeGot(facts);
    if (!target) {
        conclusion.unsetVariables = namesOf(asked);
        conclusion.sentence =
            QStringLiteral("Offload to %1 is asked for (%2), but the machine shows no such GPU beside the "
                           "one in use, and %3.")
                .arg(nvidiaAsked ? QStringLiteral("an NVIDIA GPU") : QStringLiteral("another GPU"), askedText,
                     got);
        conclusion.nextStep = QStringLiteral("Start the application without %1.")
                                  .arg(conclusion.unsetVariables.join(QLatin1String(", ")));
        return conclusion;
    }
    const QString gpu = gpuDescription(*target);
    const bool onNvidiaDriver = target->driver == QLatin1String("nvidia");
    if (nvidiaAsked != onNvidiaDriver) {
        // The variables of the other driver: NVIDIA's reach only its own driver, DRI_PRIME only Mesa's.
        conclusion.unsetVariables = namesOf(asked);
        conclusion.tryVariables = offloadVariables(*target);
        conclusion.sentence =
            QStringLiteral("Offload is asked for with %1, but the GPU %2 runs on %3, which those variables "
                           "do not reach, so %4.")
                .arg(askedText, gpu,
                     onNvidiaDriver ? QStringLiteral("NVIDIA's driver") : QStringLiteral("a Mesa driver"),
                     got);
        conclusion.nextStep = QStringLiteral("Start the application without %1 and with %2.")
                                  .arg(conclusion.unsetVariables.join(QLatin1String(", ")),
                                       conclusion.tryVariables.join(QLatin1Char(' ')));
        return conclusion;
    }
    conclusion.tryVariables = asked;
    const QString again = QStringLiteral("then start the application with %1 again")
                              .arg(conclusion.tryVariables.join(QLatin1Char(' ')));
    if (onNvidiaDriver) {
        const bool installed = facts.glxVendors.contains(QLatin1String("nvidia"));
        conclusion.sentence =
            installed ? QStringLiteral("Offload to the GPU %1 is asked for (%2), and NVIDIA's GLX library "
                                       "(libGLX_nvidia.so.0) is installed, yet %3: its libraries and its "
                                       "kernel module may differ in version, or the X server does not offer "
                                       "the GPU for offload.")
                            .arg(gpu, askedText, got)
                      : QStringLiteral("Offload to the GPU %1 is asked for (%2), but NVIDIA's GLX library "
                                       "(libGLX_nvidia.so.0) is not installed, so %3.")
                            .arg(gpu, askedText, got);
        conclusion.nextStep =
            installed
                ? QStringLiteral("Reinstall NVIDIA's driver so that its libraries match its kernel module%1, "
                                 "and check that xrandr --listproviders lists the GPU; %2.")
                      .arg(nvidiaVersionText(*target), again)
                : QStringLiteral(
                      "Install the OpenGL libraries of NVIDIA's driver, of the same version as its "
                      "kernel module%1 (Debian: nvidia-driver-libs); %2.")
                      .arg(nvidiaVersionText(*target), again);
        return conclusion;
    }
    const QStringList drivers = mesaDriversFor(target->driver);
    QString installedDriver;
    for (const QString& driver : drivers)
        if (facts.mesaDrivers.contains(driver) && installedDriver.isEmpty())
            installedDriver = driver;
    const QString driverFile =
        (drivers.isEmpty() ? QStringLiteral("its driver") : drivers.front()) + QLatin1String("_dri.so");
    if (installedDriver.isEmpty()) {
        conclusion.sentence =
            QStringLiteral("Offload to the GPU %1 is asked for (%2), but Mesa's driver for it "
                           "(%3) is not installed, so %4.")
                .arg(gpu, askedText, driverFile, got);
        conclusion.nextStep =
            QStringLiteral("Install Mesa's OpenGL drivers (Debian: libgl1-mesa-dri); %1.").arg(again);
        return conclusion;
    }
    QString slot = target->slot;
    slot.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    conclusion.sentence =
        QStringLiteral("Offload to the GPU %1 is asked for (%2), and Mesa's driver for it (%3) is installed, "
                       "yet %4: the user may not open the GPU's render node, or DRI_PRIME picks another "
                       "device.")
            .arg(gpu, askedText, installedDriver + QLatin1String("_dri.so"), got);
    if (!slot.isEmpty())
        conclusion.tryVariables = QStringList{QStringLiteral("DRI_PRIME=pci-") + slot};
    conclusion.nextStep =
        QStringLiteral("Check that the user may open /dev/dri/renderD* (the render group); then start the "
                       "application with %1, which names the GPU by its slot.")
            .arg(conclusion.tryVariables.isEmpty() ? QStringLiteral("DRI_PRIME=1")
                                                   : conclusion.tryVariables.front());
    return conclusion;
}

QString remoteName(const QString& kind)
{
    if (kind == QLatin1String("ssh"))
        return QStringLiteral("SSH");
    if (kind == QLatin1String("vnc"))
        return QStringLiteral("VNC");
    if (kind == QLatin1String("rdp"))
        return QStringLiteral("RDP");
    return kind;
}

Conclusion blocked(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::Blocked;
    conclusion.sentence =
        QStringLiteral("The renderer %1 is on the block list: entry %2 (line %3 of %4) blocks it.")
            .arg(rendererName(facts), quoted(*facts.blockedBy))
            .arg(facts.blockedLine)
            .arg(facts.blockListPath);
    if (!suggestIdleGpu(facts, conclusion))
        conclusion.nextStep =
            QStringLiteral("Update the graphics driver, or run on another GPU; if the entry "
                           "blocks this renderer by mistake, the list's maintainers remove "
                           "line %1.")
                .arg(facts.blockedLine);
    return conclusion;
}

Conclusion forcedByEnvironment(const ConclusionFacts& facts, const QStringList& forcing)
{
    Conclusion conclusion;
    conclusion.situation = Situation::Environment;
    for (const QString& assignment : forcing)
        conclusion.unsetVariables.append(assignment.section(QLatin1Char('='), 0, 0));
    conclusion.sentence = QStringLiteral("The environment forces the OpenGL version or driver (%1), and %2.")
                              .arg(forcing.join(QLatin1String(", ")), whatTheProbeGot(facts));
    conclusion.nextStep = QStringLiteral("Start the application without %1.")
                              .arg(conclusion.unsetVariables.join(QLatin1String(", ")));
    return conclusion;
}

Conclusion remoteSession(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::RemoteSession;
    const QString kind = remoteName(facts.remoteSession);
    if (facts.probeAnswered && facts.directRendering == false)
        conclusion.sentence =
            QStringLiteral("The display is remote (%1) and OpenGL renders indirectly through its "
                           "X server, which gives OpenGL %2 (%3).")
                .arg(kind, versionText(facts), rendererName(facts));
    else
        conclusion.sentence =
            QStringLiteral(
                "The display is remote (%1), where the application cannot render on this machine's "
                "GPU: %2.")
                .arg(kind, whatTheProbeGot(facts));
    conclusion.nextStep = QStringLiteral("Start the application in the machine's own session, or through "
                                         "VirtualGL (vglrun), which renders on this machine's GPU and sends "
                                         "the picture.");
    return conclusion;
}

Conclusion sandbox(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::Sandbox;
    const bool flatpak = facts.sandbox == QLatin1String("flatpak");
    const QString app =
        facts.sandboxApp.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(facts.sandboxApp);
    bool anyGpu = false;
    for (const GpuDevice& gpu : facts.gpus)
        anyGpu = anyGpu || gpu.canAccelerate();
    if (!anyGpu) {
        // No GL extension renders without a GPU: the sandbox, or the machine, has to get one.
        conclusion.situation = Situation::SandboxNoGpu;
        conclusion.sentence =
            QStringLiteral("The application runs in a %1 sandbox%2 that shows no GPU (%3), so %4.")
                .arg(flatpak ? QStringLiteral("Flatpak") : QStringLiteral("Snap"), app,
                     facts.gpus.isEmpty() ? QStringLiteral("no DRM device in sysfs")
                                          : QStringLiteral("no GPU with a kernel driver that renders"),
                     whatTheProbeGot(facts));
        const QString name = facts.sandboxApp.isEmpty() ? QStringLiteral("NAME") : facts.sandboxApp;
        conclusion.nextStep =
            flatpak
                ? QStringLiteral("Give the sandbox the host's GPU (flatpak override --user --device=dri %1) "
                                 "and start it again; on a machine without a GPU, give the machine one "
                                 "first.")
                      .arg(name)
                : QStringLiteral("Connect the snap's opengl interface (snap connect %1:opengl), which gives "
                                 "it the GPU, and start it again; on a machine without a GPU, give the "
                                 "machine one first.")
                      .arg(name);
        return conclusion;
    }
    conclusion.sentence =
        QStringLiteral("The application runs in a %1 sandbox%2 without the GL extension for this "
                       "machine's driver, so %3.")
            .arg(flatpak ? QStringLiteral("Flatpak") : QStringLiteral("Snap"), app, whatTheProbeGot(facts));
    QString nvidiaVersion;
    for (const GpuDevice& gpu : facts.gpus)
        if (gpu.driver == QLatin1String("nvidia") && !gpu.driverVersion.isEmpty())
            nvidiaVersion = gpu.driverVersion;
    if (flatpak && !nvidiaVersion.isEmpty())
        conclusion.nextStep =
            QStringLiteral("Install the GL extension of the host's NVIDIA driver: flatpak install "
                           "flathub org.freedesktop.Platform.GL.nvidia-%1 (flatpak update "
                           "finds it too).")
                .arg(QString(nvidiaVersion).replace(QLatin1Char('.'), QLatin1Char('-')));
    else if (flatpak)
        conclusion.nextStep =
            QStringLiteral("Run flatpak update: it installs the GL extension that matches the "
                           "host's driver (org.freedesktop.Platform.GL.default for Mesa, "
                           "org.freedesktop.Platform.GL.nvidia-VERSION for NVIDIA's).");
    else
        conclusion.nextStep =
            QStringLiteral("Connect the snap's opengl interface (snap connect %1:opengl) and "
                           "refresh it (snap refresh), so that its graphics libraries match "
                           "the host.")
                .arg(facts.sandboxApp.isEmpty() ? QStringLiteral("NAME") : facts.sandboxApp);
    return conclusion;
}

Conclusion softwareRendering(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    const QString software = QStringLiteral("Software rendering (%1) is in use").arg(rendererName(facts));
    if (facts.gpus.isEmpty()) {
        conclusion.situation = Situation::SoftwareNoGpu;
        conclusion.sentence =
            software + QStringLiteral(", and the machine shows no GPU (no DRM device in sysfs).");
        conclusion.nextStep =
            QStringLiteral("Give the machine a GPU with its driver: in a virtual machine, turn "
                           "on 3D acceleration (virtio-gpu with virgl, VMware SVGA); in a "
                           "container, pass the host's /dev/dri in.");
        return conclusion;
    }
    QList<GpuDevice> accelerating;
    for (const GpuDevice& gpu : facts.gpus)
        if (gpu.canAccelerate())
            accelerating.append(gpu);
    bool allVirtual = true;
    for (const GpuDevice& gpu : facts.gpus)
        allVirtual = allVirtual && isVirtualAdapter(gpu);
    if (allVirtual) {
        const GpuDevice& gpu = accelerating.isEmpty() ? facts.gpus.front() : accelerating.front();
        conclusion.situation = Situation::VirtualGpu;
        const QStringList drivers = mesaDriversFor(gpu.driver);
        const bool mesaMissing = !drivers.isEmpty() && facts.missingMesaDrivers.contains(drivers.front());
        conclusion.sentence =
            software +
            QStringLiteral(" on a virtual machine's display adapter, %1, which renders OpenGL only "
                           "when the machine's 3D acceleration is on%2.")
                .arg(gpuDescription(gpu),
                     mesaMissing ? QStringLiteral(", and Mesa's driver for it (%1_dri.so) is not installed")
                                       .arg(drivers.front())
                                 : QString());
        conclusion.nextStep =
            QStringLiteral(
                "Turn the virtual machine's 3D acceleration on (QEMU/libvirt: virtio-gpu with virgl, "
                "gl=on; VMware: Accelerate 3D graphics; VirtualBox: VMSVGA with 3D)%1, then start the "
                "application again.")
                .arg(mesaMissing
                         ? QStringLiteral(" and install Mesa's OpenGL drivers (Debian: libgl1-mesa-dri)")
                         : QString());
        return conclusion;
    }
    if (accelerating.isEmpty()) {
        conclusion.situation = Situation::SoftwareNoKernelDriver;
        conclusion.sentence =
            software + QStringLiteral(": no GPU of the machine has a kernel driver that renders "
                                      "(%1).")
                           .arg(gpuDescription(facts.gpus.front()));
        conclusion.nextStep =
            QStringLiteral("Install and load the GPU's kernel driver (amdgpu, i915, nouveau or "
                           "nvidia), then start the application again.");
        return conclusion;
    }
    if (const std::optional<GpuDevice> other = idleGpu(facts)) {
        conclusion.situation = Situation::SoftwareOffload;
        conclusion.tryVariables = offloadVariables(*other);
        conclusion.sentence =
            software + QStringLiteral(" while the GPU %1 sits idle.").arg(gpuDescription(*other));
        conclusion.nextStep = QStringLiteral("Start the application with %1, so that it renders on that GPU.")
                                  .arg(conclusion.tryVariables.join(QLatin1Char(' ')));
        return conclusion;
    }
    const GpuDevice& gpu = accelerating.front();
    conclusion.situation = Situation::SoftwareDriverMissing;
    conclusion.sentence =
        software + QStringLiteral(" although the machine has the GPU %1: its OpenGL driver is "
                                  "missing or cannot open the device.")
                       .arg(gpuDescription(gpu));
    const QStringList drivers = mesaDriversFor(gpu.driver);
    // What the look for the driver's files found names the evidence.
    QString evidence;
    if (!drivers.isEmpty() && facts.missingMesaDrivers.contains(drivers.front()))
        evidence = QStringLiteral("no %1_dri.so is installed").arg(drivers.front());
    else if (gpu.driver == QLatin1String("nvidia") && !facts.glxVendors.isEmpty() &&
             !facts.glxVendors.contains(QLatin1String("nvidia")))
        evidence = QStringLiteral("libGLX_nvidia.so.0 is not installed");
    if (!evidence.isEmpty()) {
        conclusion.sentence.chop(1);
        conclusion.sentence += QStringLiteral(" (%1).").arg(evidence);
    }
    conclusion.nextStep =
        gpu.driver == QLatin1String("nvidia")
            ? QStringLiteral(
                  "Install the OpenGL libraries of NVIDIA's driver, of the same version as its kernel "
                  "module%1.")
                  .arg(gpu.driverVersion.isEmpty() ? QString()
                                                   : QStringLiteral(" (%1)").arg(gpu.driverVersion))
            : QStringLiteral(
                  "Install Mesa's OpenGL drivers (Debian: libgl1-mesa-dri), and check that the user "
                  "may open /dev/dri (the video and render groups).");
    return conclusion;
}

Conclusion versionTooLow(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::Version;
    QString offered;
    if (facts.coreProfileVersion.section(QLatin1Char('.'), 0, 0).toInt() >= 3)
        offered = QStringLiteral(" (the driver names %1 for a core profile)").arg(facts.coreProfileVersion);
    conclusion.sentence =
        QStringLiteral("The driver gives OpenGL %1 on %2%3; the application needs OpenGL 3.0 or "
                       "later.")
            .arg(versionText(facts), rendererName(facts), offered);
    if (!suggestIdleGpu(facts, conclusion))
        conclusion.nextStep =
            QStringLiteral("Update the graphics driver to one that offers OpenGL 3.0 or later; "
                           "a GPU older than about 2008 has none.");
    return conclusion;
}

// The display the process was given, as the sentence names it.
QString displayNames(const ConclusionFacts& facts)
{
    QStringList names;
    if (!facts.displayName.isEmpty())
        names.append(QStringLiteral("DISPLAY %1").arg(quoted(facts.displayName)));
    if (!facts.waylandDisplayName.isEmpty())
        names.append(QStringLiteral("WAYLAND_DISPLAY %1").arg(quoted(facts.waylandDisplayName)));
    return names.isEmpty() ? QStringLiteral("the platform's default display")
                           : names.join(QLatin1String(", "));
}

Conclusion displayFailure(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    if (facts.display == ConclusionFacts::Display::NoAnswer) {
        conclusion.situation = Situation::DisplayNotAnswering;
        conclusion.sentence =
            QStringLiteral("The display (%1) accepts the connection and does not answer (%2), so the check "
                           "could not run: its server hangs, or the forwarding that carries it is dead.")
                .arg(displayNames(facts), facts.error);
        conclusion.nextStep = QStringLiteral("Restart the display server, or the SSH or VNC connection that "
                                             "forwards it, then run the check again.");
        return conclusion;
    }
    conclusion.situation = Situation::DisplayUnavailable;
    conclusion.sentence =
        QStringLiteral("The display (%1) cannot be opened (%2), so the check could not run.")
            .arg(displayNames(facts), facts.error);
    conclusion.nextStep = QStringLiteral(
        "Run the check in the user's graphical session, or set DISPLAY (X11) or WAYLAND_DISPLAY "
        "(Wayland) to a display that runs and that this user may open.");
    return conclusion;
}

Conclusion noDisplay(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::NoDisplay;
    conclusion.sentence =
        QStringLiteral(
            "There is no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so %1, where no OpenGL "
            "context can be made (%2).")
            .arg(facts.qtPlatformChosenByTool
                     ? QStringLiteral("opengl-check ran on Qt's offscreen platform")
                     : QStringLiteral("Qt ran on the platform %1").arg(quoted(facts.qtPlatform)),
                 facts.probeError);
    conclusion.nextStep =
        QStringLiteral("Run the check in the user's graphical session, where the application "
                       "runs, or name that session's display (DISPLAY=:0 for X11, "
                       "WAYLAND_DISPLAY=wayland-0 for Wayland).");
    return conclusion;
}

Conclusion missingGlx(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::MissingGlx;
    const bool eglTried =
        facts.glIntegration == QLatin1String("xcb_egl") || facts.glIntegration == QLatin1String("none");
    conclusion.sentence =
        QStringLiteral(
            "The X server (DISPLAY %1) has no GLX extension, so Qt's GLX integration could not start%2, "
            "and %3.")
            .arg(quoted(facts.displayName),
                 eglTried ? QStringLiteral(" and its EGL integration gave no context either") : QString(),
                 whatTheProbeGot(facts));
    if (!eglTried)
        conclusion.tryVariables = QStringList{QStringLiteral("QT_XCB_GL_INTEGRATION=xcb_egl")};
    conclusion.nextStep =
        QStringLiteral(
            "Start the X server with its GLX extension (Xorg loads it unless told not to; Xvfb and "
            "Xephyr take +extension GLX)%1.")
            .arg(eglTried ? QString()
                          : QStringLiteral(", or start the application with QT_XCB_GL_INTEGRATION=xcb_egl"));
    return conclusion;
}

// The first of the loaders' lines that says a driver did not load; empty where none does.
QString firstLoadFailure(const ConclusionFacts& facts)
{
    const auto found =
        std::find_if(facts.driverLoaderLines.cbegin(), facts.driverLoaderLines.cend(), isDriverLoadFailure);
    return found == facts.driverLoaderLines.cend() ? QString() : *found;
}

Conclusion driverLoadFailed(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::DriverLoadFailed;
    const QString line = firstLoadFailure(facts);
    conclusion.sentence =
        QStringLiteral("The OpenGL driver did not load, and its loader says why: %1; so %2.")
            .arg(quoted(line), whatTheProbeGot(facts));
    if (line.contains(QLatin1String("Permission denied")))
        conclusion.nextStep =
            QStringLiteral("Let the user open /dev/dri (add it to the video and render groups), "
                           "then start the application again.");
    else
        conclusion.nextStep =
            QStringLiteral("Install the driver the loader names (Debian: libgl1-mesa-dri for Mesa's, the "
                           "vendor's packages for NVIDIA's), of the machine's architecture, then start the "
                           "application again.");
    return conclusion;
}

// The platform that the environment chose, when it is one without OpenGL, as NAME=VALUE.
QString platformWithoutOpengl(const ConclusionFacts& facts)
{
    const QString platform = valueOf(facts, "QT_QPA_PLATFORM");
    for (const char* name : platformsWithoutOpengl)
        if (platform.section(QLatin1Char(':'), 0, 0) == QLatin1String(name))
            return QStringLiteral("QT_QPA_PLATFORM=") + platform;
    return QString();
}

} // namespace

QStringList forcingVariables(const QList<QPair<QString, QString>>& environment)
{
    QStringList forcing;
    for (const auto& variable : environment) {
        const QString& name = variable.first;
        const bool forces = isOneOf(name, versionVariables, std::size(versionVariables)) ||
                            isOneOf(name, driverVariables, std::size(driverVariables)) ||
                            (isOneOf(name, booleanDriverVariables, std::size(booleanDriverVariables)) &&
                             isTrue(variable.second));
        // NVIDIA's vendor library asks for offload to its GPU, which is judged as such.
        const bool offload =
            name == QLatin1String("__GLX_VENDOR_LIBRARY_NAME") && variable.second == QLatin1String("nvidia");
        if (forces && !offload && !variable.second.isEmpty())
            forcing.append(name + QLatin1Char('=') + variable.second);
    }
    return forcing;
}

Conclusion conclude(const ConclusionFacts& facts)
{
    if (facts.display != ConclusionFacts::Display::Opened)
        return displayFailure(facts);
    // A check that could not finish because the probe failed is explained by the probe.
    if (!facts.finished && facts.probeAnswered)
        return {Situation::Error,
                QStringLiteral("The check did not finish: %1.").arg(facts.error),
                QStringLiteral("Correct what the error names, then run the check again."),
                {},
                {}};
    if (facts.blockedBy)
        return blocked(facts);
    if (facts.passed && facts.probeAnswered && !facts.softwareRendering) {
        const QString where =
            facts.contextGpu
                ? QStringLiteral(" on the GPU %1").arg(gpuDescription(facts.gpus[*facts.contextGpu]))
                : QString();
        return {Situation::Passed,
                QStringLiteral("The check passed: OpenGL %1 from %2%3.")
                    .arg(versionText(facts), rendererName(facts), where),
                QStringLiteral("Nothing to try."),
                {},
                {}};
    }
    if (!facts.probeAnswered && facts.displayName.isEmpty() && facts.waylandDisplayName.isEmpty())
        return noDisplay(facts);
    QStringList forcing = forcingVariables(facts.environment);
    const QString platform = platformWithoutOpengl(facts);
    if (!facts.probeAnswered && !platform.isEmpty())
        forcing.append(platform);
    if (!forcing.isEmpty())
        return forcedByEnvironment(facts, forcing);
    const QStringList offload = offloadRequest(facts);
    if (!offload.isEmpty() && (!facts.probeAnswered || facts.softwareRendering || !facts.passed))
        return offloadUnavailable(facts, offload);
    if (!facts.remoteSession.isEmpty())
        return remoteSession(facts);
    if (!facts.sandbox.isEmpty())
        return sandbox(facts);
    if (!facts.probeAnswered && facts.xServerHasGlx == false)
        return missingGlx(facts);
    if ((!facts.probeAnswered || facts.softwareRendering) && !firstLoadFailure(facts).isEmpty())
        return driverLoadFailed(facts);
    if (!facts.probeAnswered)
        return {
            Situation::NoContext,
            QStringLiteral("No OpenGL context could be made: %1.").arg(facts.probeError),
            QStringLiteral("Install the OpenGL libraries of the graphics driver (Debian: libgl1-mesa-dri and "
                           "libglx-mesa0, or the vendor's), and run on a Qt platform with OpenGL (xcb or "
                           "wayland)."),
            {},
            {}};
    if (facts.softwareRendering) {
        Conclusion conclusion = softwareRendering(facts);
        if (facts.majorVersion < 3) {
            // The shortfall is the rasteriser's, not a driver's to update.
            conclusion.situation = Situation::SoftwareVersion;
            conclusion.sentence +=
                QStringLiteral(" It gives OpenGL %1 only, and the application needs OpenGL "
                               "3.0 or later.")
                    .arg(versionText(facts));
        }
        return conclusion;
    }
    if (facts.majorVersion < 3)
        return versionTooLow(facts);
    return {Situation::Failed,
            QStringLiteral("The check failed, for a reason its log line names."),
            QStringLiteral("Send this report to support."),
            {},
            {}};
}

} // namespace OpenglCheck

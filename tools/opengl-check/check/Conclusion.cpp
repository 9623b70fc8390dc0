// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "Conclusion.h"

#include <iterator>

namespace OpenglCheck {

namespace {

// Variables that make Mesa, libglvnd or Qt choose a version or a driver other than the machine's
// own; those named as booleans force only when set to a true value.
const char* const versionVariables[] = {"MESA_GL_VERSION_OVERRIDE", "MESA_GLSL_VERSION_OVERRIDE",
                                        "MESA_GLES_VERSION_OVERRIDE"};
const char* const booleanDriverVariables[] = {"LIBGL_ALWAYS_SOFTWARE", "LIBGL_ALWAYS_INDIRECT",
                                              "__NV_PRIME_RENDER_OFFLOAD"};
const char* const driverVariables[] = {"GALLIUM_DRIVER",
                                       "MESA_LOADER_DRIVER_OVERRIDE",
                                       "LIBGL_DRIVERS_PATH",
                                       "__GLX_VENDOR_LIBRARY_NAME",
                                       "__EGL_VENDOR_LIBRARY_FILENAMES",
                                       "__EGL_VENDOR_LIBRARY_DIRS",
                                       "DRI_PRIME",
                                       "QT_XCB_GL_INTEGRATION",
                                       "QT_OPENGL"};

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
        if (forces && !variable.second.isEmpty())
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
    const QStringList forcing = forcingVariables(facts.environment);
    if (!forcing.isEmpty())
        return forcedByEnvironment(facts, forcing);
    if (!facts.remoteSession.isEmpty())
        return remoteSession(facts);
    if (!facts.sandbox.isEmpty())
        return sandbox(facts);
    if (!facts.probeAnswered)
        return {
            Situation::NoContext,
            QStringLiteral("No OpenGL context could be made: %1.").arg(facts.probeError),
            QStringLiteral("Install the OpenGL libraries of the graphics driver (Debian: libgl1-mesa-dri and "
                           "libglx-mesa0, or the vendor's), and run on a Qt platform with OpenGL (xcb or "
                           "wayland)."),
            {},
            {}};
    if (facts.softwareRendering)
        return softwareRendering(facts);
    if (facts.majorVersion < 3)
        return versionTooLow(facts);
    return {Situation::Failed,
            QStringLiteral("The check failed, for a reason its log line names."),
            QStringLiteral("Send this report to support."),
            {},
            {}};
}

} // namespace OpenglCheck

// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "Conclusion.h"

#include "DriverLibraries.h"
#include "StderrCapture.h"

#include <QRegularExpression>

#include <algorithm>

#include <iterator>

namespace OpenglCheck {

namespace {

// Variables that make Mesa, libglvnd or Qt choose a version or a driver other than the machine's
// own; those named as booleans force only when set to a true value.
const char* const versionVariables[] = {"MESA_GL_VERSION_OVERRIDE", "MESA_GLSL_VERSION_OVERRIDE",
                                        "MESA_GLES_VERSION_OVERRIDE"};
// Unlike the variables in the two lists around it, these count as forcing only when isTrue()
// accepts their value: LIBGL_ALWAYS_SOFTWARE=1 is reported, LIBGL_ALWAYS_SOFTWARE=0 is not.
const char* const booleanDriverVariables[] = {"LIBGL_ALWAYS_SOFTWARE", "LIBGL_ALWAYS_INDIRECT"};
// Any non-empty value of these counts in forcingVariables(), with one exception made there:
// __GLX_VENDOR_LIBRARY_NAME=nvidia is read as a request for offload. harmless() later drops the
// values known to change nothing, so a name added here is blamed for every non-empty value unless
// harmless() learns about it too.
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
// Matched as an alternative to the driver names above, so an adapter to which no kernel driver is
// bound is still recognised by its vendor.
const unsigned virtualAdapterVendors[] = {0x15ad, 0x1af4, 0x1b36, 0x1234, 0x80ee, 0x1414};

// Compares exactly and with regard to case. The arrays decay to pointers when they are passed, so
// the caller gives the length with std::size.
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
    // Blanks and case are ignored: " Yes " becomes "yes" and counts as true. Anything outside the
    // four words, such as "0", "on" or an empty value, counts as false.
    const QString lower = value.trimmed().toLower();
    return lower == QLatin1String("1") || lower == QLatin1String("true") || lower == QLatin1String("yes") ||
           lower == QLatin1String("y");
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Both functions are defined near the end of this namespace, beside the other code that judges
// trials, but suggestIdleGpu() and softwareRendering() need them earlier.
const TrialResult* triedInVain(const ConclusionFacts& facts, const TrialStep& step);
QString trialOutcomeText(const TrialResult& trial);

// The renderer as a sentence names it; a probe answer can leave it empty (opengl-check's fixed one).
QString rendererName(const ConclusionFacts& facts)
{
    return facts.renderer.isEmpty() ? QStringLiteral("an unnamed renderer") : quoted(facts.renderer);
}

// The major and minor number joined by a dot: 4 and 5 give "4.5". Callers use it where the probe
// answered; without an answer whatTheProbeGot() gives the error instead.
QString versionText(const ConclusionFacts& facts)
{
    return QStringLiteral("%1.%2").arg(facts.majorVersion).arg(facts.minorVersion);
}

// What the probe got, for a sentence: "'llvmpipe (LLVM 15.0.6, 256 bits)' (OpenGL 4.5)", or the
// probe's error.
QString whatTheProbeGot(const ConclusionFacts& facts)
{
    // Both results are clauses that begin in lower case and have no full stop, because callers put
    // them after "so", "yet" or "and" in the middle of a sentence. A change of wording has to read
    // well in all those places.
    if (!facts.probeAnswered)
        return QStringLiteral("no OpenGL context could be made (%1)").arg(facts.probeError);
    return QStringLiteral("it gets %1 (OpenGL %2)").arg(rendererName(facts), versionText(facts));
}

// The variables that make the application render on that GPU instead of the default one.
QStringList offloadVariables(const GpuDevice& gpu)
{
    // The proprietary driver needs two variables: one asks for offload, the other makes libglvnd
    // load NVIDIA's GLX library. Every other kernel driver, nouveau included, gets Mesa's
    // DRI_PRIME. The same list serves as advice, as a step to try and as the key by which
    // triedInVain() finds that step's trial, so its order and spelling matter.
    if (gpu.driver == QLatin1String("nvidia"))
        return {QStringLiteral("__NV_PRIME_RENDER_OFFLOAD=1"),
                QStringLiteral("__GLX_VENDOR_LIBRARY_NAME=nvidia")};
    return {QStringLiteral("DRI_PRIME=1")};
}

// The Mesa driver of the GPU that is installed, or the first it needs when none is; empty for one
// that Mesa does not drive.
QString mesaDriverOf(const ConclusionFacts& facts, const GpuDevice& gpu, bool* installed = nullptr)
{
    // One kernel driver can map to several Mesa drivers, in order of preference, and the first
    // that is installed wins. When none is, the first name still comes back, so that a message can
    // say which file is needed; the caller tells the two cases apart by the installed flag, which
    // is written on both paths when it is asked for.
    const QStringList drivers = mesaDriversFor(gpu.driver);
    for (const QString& driver : drivers)
        if (facts.mesaDrivers.contains(driver)) {
            if (installed)
                *installed = true;
            return driver;
        }
    if (installed)
        *installed = false;
    // value(0) gives an empty string for an empty list, where front() would not be allowed.
    return drivers.value(0);
}

// Whether the GPU's OpenGL driver files are known to be absent: NVIDIA's GLX library, or every
// Mesa driver that renders on it.
bool glFilesAbsent(const ConclusionFacts& facts, const GpuDevice& gpu)
{
    // For NVIDIA's driver the list of GLX vendors decides alone. For Mesa there are three states:
    // installed, known to be missing, and not known. Only the second counts as absent, so a driver
    // found in neither list yields false and no message claims that it is not installed.
    if (gpu.driver == QLatin1String("nvidia"))
        return !facts.glxVendors.contains(QLatin1String("nvidia"));
    bool installed = false;
    const QString driver = mesaDriverOf(facts, gpu, &installed);
    return !driver.isEmpty() && !installed && facts.missingMesaDrivers.contains(driver);
}

// A noun phrase that deviceBlocker() completes with " is not installed". It is reached there only
// after glFilesAbsent() said yes, which for a Mesa GPU guarantees that there is a driver name to
// put before "_dri.so".
QString glFilesText(const ConclusionFacts& facts, const GpuDevice& gpu)
{
    if (gpu.driver == QLatin1String("nvidia"))
        return QStringLiteral("NVIDIA's GLX library (libGLX_nvidia.so.0)");
    return QStringLiteral("Mesa's driver for it (%1_dri.so)").arg(mesaDriverOf(facts, gpu));
}

// Why the facts say that rendering on that GPU cannot work from this process: its OpenGL files are
// absent, or its render node is missing or closed to the user. Empty when nothing says so.
QString deviceBlocker(const ConclusionFacts& facts, const GpuDevice& gpu)
{
    // The order goes from the widest cause that can be named to the narrowest: absent library
    // files, then a missing dri directory, then one closed node. blockerStep() tests in the same
    // order, so that the step it gives removes the very blocker named here; a new case has to be
    // added to both at the same place.
    if (glFilesAbsent(facts, gpu))
        return glFilesText(facts, gpu) + QStringLiteral(" is not installed");
    // Without devices.known a false driDirectory proves nothing, as the device directory may not
    // have been looked at.
    if (facts.devices.known && !facts.devices.driDirectory)
        return QStringLiteral("there is no %1/dri, so no process here can open the GPU")
            .arg(facts.devices.root);
    // Only a plain false blocks. The comparison is written out so that an answer other than false
    // is not taken for a refusal.
    if (renderNodeOpenable(facts.devices, gpu.renderNode) == false)
        return QStringLiteral("this user may not open its render node %1/dri/%2")
            .arg(facts.devices.root, gpu.renderNode);
    return QString();
}

// The step that removes a blocker deviceBlocker() names.
QString blockerStep(const ConclusionFacts& facts, const GpuDevice& gpu)
{
    // Call this only when deviceBlocker() returned a text for the same GPU. The last return tests
    // nothing: it takes the closed render node for granted once the other two causes are ruled
    // out, and would give that advice for a GPU without a blocker. The text has no full stop,
    // since callers go on with "; then ..." or ", then ...".
    if (glFilesAbsent(facts, gpu))
        return gpu.driver == QLatin1String("nvidia")
                   ? QStringLiteral(
                         "Install the OpenGL libraries of NVIDIA's driver, of the same version as its "
                         "kernel module%1 (Debian: nvidia-driver-libs)")
                         .arg(gpu.driverVersion.isEmpty() ? QString()
                                                          : QStringLiteral(" (%1)").arg(gpu.driverVersion))
                   : QStringLiteral("Install Mesa's OpenGL drivers (Debian: libgl1-mesa-dri)");
    if (facts.devices.known && !facts.devices.driDirectory)
        return QStringLiteral("Give the process the host's /dev/dri");
    return QStringLiteral("Let the user open %1/dri/%2 (add it to the render group, then log in again)")
        .arg(facts.devices.root, gpu.renderNode);
}

// A GPU that could render but does not carry the context: the discrete one beside the boot GPU
// of a hybrid laptop, or the second of two. Empty when there is no other GPU to try.
std::optional<GpuDevice> idleGpu(const ConclusionFacts& facts)
{
    // Positions in facts.gpus, not copies, because contextGpu is such a position too. While the
    // context's GPU is unknown the comparison holds for every index, so each GPU that can
    // accelerate becomes a candidate, the boot GPU among them.
    QList<int> candidates;
    for (int i = 0; i < facts.gpus.size(); ++i)
        if (facts.gpus[i].canAccelerate() && facts.contextGpu != i)
            candidates.append(i);
    // With an integrated boot GPU at 0 and a discrete one at 1, both able to render, software
    // rendering leaves contextGpu empty: the candidates are 0 and 1, and 1 is returned. If the
    // context runs on 1, the only candidate is 0.
    if (candidates.isEmpty())
        return std::nullopt;
    // The default GPU (the boot GPU, or the one the context runs on) is never the one to switch to.
    for (int i : candidates)
        if (!facts.gpus[i].bootGpu)
            return facts.gpus[i];
    // Only boot GPUs are left as candidates. They count as idle when the context is known to run
    // on some other GPU; with the context's GPU unknown, the boot GPU is already the default and
    // there is nothing to switch to.
    if (facts.contextGpu)
        return facts.gpus[candidates.front()];
    return std::nullopt;
}

// Where another GPU sits idle, the next step of a failed check is to start on that one: sets the
// variables and the step, and says whether it did.
bool suggestIdleGpu(const ConclusionFacts& facts, Conclusion& conclusion)
{
    // Three things must hold before the step is offered: there is another GPU, no fact blocks
    // rendering on it, and a trial of exactly these variables has not already failed to help. On
    // false the conclusion is left untouched, so the caller can fill in its own next step.
    const std::optional<GpuDevice> other = idleGpu(facts);
    if (!other || !deviceBlocker(facts, *other).isEmpty() ||
        triedInVain(facts, TrialStep{offloadVariables(*other), {}}))
        return false;
    // The variables are stored as well as written into the text, because candidateSteps() takes
    // the steps to try from tryVariables and conclude() compares them with the trials.
    conclusion.tryVariables = offloadVariables(*other);
    conclusion.nextStep =
        QStringLiteral("Start the application on the other GPU, %1, with %2, or update the graphics driver.")
            .arg(gpuDescription(*other), conclusion.tryVariables.join(QLatin1Char(' ')));
    return true;
}

// The first entry of that name wins. A variable that is unset and one set to nothing both come
// back empty, so callers cannot tell them apart.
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
    // Each variable has its own rule for asking: the NVIDIA switch needs a true value, the vendor
    // name must be exactly "nvidia", and DRI_PRIME asks with anything but an empty value or "0",
    // as it can also name a device. So DRI_PRIME=0 gives an empty list, and DRI_PRIME=1 gives one
    // entry.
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

// Either sign is enough: the name of the kernel driver or, where the vendor is known, its PCI
// number. softwareRendering() blames the virtual machine only when this holds for all GPUs, so a
// real GPU passed through to the guest keeps its own diagnosis.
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

// Variables to set travel as NAME=VALUE, those to unset as bare names. Everything before the first
// '=' is kept: "DRI_PRIME=1" becomes "DRI_PRIME".
QStringList namesOf(const QStringList& assignments)
{
    QStringList names;
    for (const QString& assignment : assignments)
        names.append(assignment.section(QLatin1Char('='), 0, 0));
    return names;
}

// The kernel drivers that render on a GPU of that vendor.
QString kernelDriversOf(const GpuDevice& gpu)
{
    // An unknown vendor becomes 0, which no case matches, so it shares the general wording with
    // vendors not listed here.
    switch (gpu.vendorId.value_or(0)) {
    case 0x8086:
        return QStringLiteral("i915, or xe for the newest Intel GPUs");
    case 0x1002:
        return QStringLiteral("amdgpu, or radeon for AMD GPUs before 2012");
    case 0x10de:
        return QStringLiteral("nvidia, or nouveau");
    default:
        return QStringLiteral("the one its vendor names");
    }
}

// The leading blank belongs to the result, so that a sentence can take it directly after a word
// and still reads well when the version is unknown and the text is empty.
QString nvidiaVersionText(const GpuDevice& gpu)
{
    return gpu.driverVersion.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(gpu.driverVersion);
}

// Offload to another GPU was asked for, and the context is not on it: whether the libraries that
// render there are installed decides what to do.
Conclusion offloadUnavailable(const ConclusionFacts& facts, const QStringList& asked)
{
    // The cases run from hopeless to puzzling: no such GPU, variables meant for the other driver,
    // libraries not installed, device closed, and last everything in place but still no result.
    // Each returns on its own. tryVariables stays filled only where setting the variables can help
    // at once; where something must be installed or opened first, it is emptied and the text alone
    // names them.
    Conclusion conclusion;
    conclusion.situation = Situation::OffloadUnavailable;
    const QString askedText = asked.join(QLatin1String(", "));
    // NVIDIA's variables begin with "__"; DRI_PRIME is Mesa's.
    bool nvidiaAsked = false;
    // One NVIDIA variable is enough to treat the whole request as one for NVIDIA's GPU, even if
    // DRI_PRIME is set beside it.
    for (const QString& assignment : asked)
        nvidiaAsked = nvidiaAsked || assignment.startsWith(QLatin1String("__"));
    std::optional<GpuDevice> target;
    // The GPU is looked up by its vendor and not by its kernel driver, so that a card running on
    // nouveau is found as well. The test of nvidiaAsked against onNvidiaDriver further down then
    // explains why the variables miss it.
    if (nvidiaAsked) {
        for (const GpuDevice& gpu : facts.gpus)
            if (gpu.vendorId == 0x10deu && !target)
                target = gpu;
    } else {
        // DRI_PRIME names no vendor, so the target is whichever GPU idleGpu() would switch to.
        target = idleGpu(facts);
    }
    const QString got = whatTheProbeGot(facts);
    // With no target there is nothing the variables could reach, so the advice is to drop them.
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
    // Example: __NV_PRIME_RENDER_OFFLOAD=1 is set while the card runs on nouveau. nvidiaAsked is
    // true and onNvidiaDriver false, so the advice removes that variable and sets DRI_PRIME=1. The
    // reverse, DRI_PRIME=1 with the idle GPU on NVIDIA's driver, removes DRI_PRIME and sets both
    // of NVIDIA's.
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
        // Those variables reach the GPU only once what the facts say is missing is there.
        // A script that acts on the variables alone would change nothing, so there are none.
        if (!deviceBlocker(facts, *target).isEmpty()) {
            // mid(1) cuts the capital S off "Start the application ..." and the text before it
            // supplies a small one, giving "...; then start the application ...". This relies on
            // nextStep beginning with "Start". The lists are emptied only afterwards, so the text
            // still names the variables.
            conclusion.nextStep =
                blockerStep(facts, *target) + QStringLiteral("; then s") + conclusion.nextStep.mid(1);
            conclusion.tryVariables.clear();
            conclusion.unsetVariables.clear();
        }
        return conclusion;
    }
    // Every variable the route needs: GLX offload to NVIDIA's driver takes both of its own.
    conclusion.tryVariables = asked;
    // Missing variables are found by name, not by value, so a value the user chose is kept. With
    // only __NV_PRIME_RENDER_OFFLOAD=1 asked for, __GLX_VENDOR_LIBRARY_NAME=nvidia is added; with
    // DRI_PRIME already set to a device, no DRI_PRIME=1 is added beside it.
    const QStringList names = namesOf(asked);
    for (const QString& needed : offloadVariables(*target))
        if (!names.contains(needed.section(QLatin1Char('='), 0, 0)))
            conclusion.tryVariables.append(needed);
    // Put together before any branch empties tryVariables, so that the sentence can still say what
    // to start with once the repair is done.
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
        // With the library installed, deviceBlocker() can only mean the dri directory or the
        // render node. With it absent the question is skipped, because the sentence above already
        // says so and would otherwise be replaced by one that claims the library is there.
        const QString closed = installed ? deviceBlocker(facts, *target) : QString();
        if (!closed.isEmpty()) {
            conclusion.sentence =
                QStringLiteral(
                    "Offload to the GPU %1 is asked for (%2), and NVIDIA's GLX library is installed, "
                    "but %3, so %4.")
                    .arg(gpu, askedText, closed, got);
            conclusion.nextStep =
                blockerStep(facts, *target) + QStringLiteral("; ") + again + QLatin1Char('.');
            conclusion.tryVariables.clear(); // they help only once the blocker is gone
            return conclusion;
        }
        if (!installed)
            conclusion.tryVariables.clear(); // they help only once the library is installed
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
    // From here on the target runs on something other than NVIDIA's driver, and DRI_PRIME was the
    // request. The whole list is kept and not just mesaDriverOf()'s answer, because the message
    // about a missing driver names the first entry while the later ones name the entry that was
    // found.
    const QStringList drivers = mesaDriversFor(target->driver);
    QString installedDriver;
    // The test for an empty installedDriver keeps the first match, so the order of preference in
    // the list decides.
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
        conclusion.tryVariables.clear(); // they help only once the driver is installed
        return conclusion;
    }
    // A Mesa driver was found above, so a text here concerns the device and not the files.
    const QString closed = deviceBlocker(facts, *target);
    if (!closed.isEmpty()) {
        conclusion.sentence =
            QStringLiteral(
                "Offload to the GPU %1 is asked for (%2), and Mesa's driver for it (%3) is installed, "
                "but %4, so %5.")
                .arg(gpu, askedText, installedDriver + QLatin1String("_dri.so"), closed, got);
        conclusion.nextStep = blockerStep(facts, *target) + QStringLiteral("; ") + again + QLatin1Char('.');
        conclusion.tryVariables.clear(); // they help only once the blocker is gone
        return conclusion;
    }
    // DRI_PRIME takes a PCI address with underscores: the slot "0000:01:00.0" becomes
    // "0000_01_00_0", and the variable DRI_PRIME=pci-0000_01_00_0. Naming the device leaves Mesa
    // no choice of its own, which matters because DRI_PRIME=1 picking another GPU is one of the
    // two causes the sentence gives.
    QString slot = target->slot;
    slot.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    conclusion.sentence =
        QStringLiteral("Offload to the GPU %1 is asked for (%2), and Mesa's driver for it (%3) is installed, "
                       "yet %4: the user may not open the GPU's render node, or DRI_PRIME picks another "
                       "device.")
            .arg(gpu, askedText, installedDriver + QLatin1String("_dri.so"), got);
    // With a known slot the precise form replaces the variables collected above; otherwise those
    // stay.
    if (!slot.isEmpty())
        conclusion.tryVariables = QStringList{QStringLiteral("DRI_PRIME=pci-") + slot};
    conclusion.nextStep =
        QStringLiteral("Check that the user may open /dev/dri/renderD* (the render group); then start the "
                       "application with %1, which names the GPU by its slot.")
            .arg(conclusion.tryVariables.isEmpty() ? QStringLiteral("DRI_PRIME=1")
                                                   : conclusion.tryVariables.front());
    return conclusion;
}

// A kind that is not listed is shown as it came, so a new one still gives a readable sentence.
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

// Needs facts.blockedBy to hold a value, which concludeFromFacts() checks before the call. A GPU
// that sits idle is the better advice, since its renderer may not be on the list; only without one
// does the text speak of the driver and of the list's entry.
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

// Expects at least one NAME=VALUE in forcing. The sentence shows the whole assignments, while the
// advice and unsetVariables take the names alone. All of them are removed in one step, so a trial
// tells whether together they were the cause, not which of them was.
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

// Two situations share one next step. Indirect rendering can be named only when the probe answered
// and direct rendering is false; then the remote X server sets the version. In other cases the
// sentence says just that this machine's GPU is out of reach and adds what the probe got.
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
    // This overrides the situation set above, so that the two causes can be told apart without
    // reading the text.
    if (!anyGpu) {
        // No GL extension renders without a GPU: the sandbox, or the machine, has to get one.
        conclusion.situation = Situation::SandboxNoGpu;
        conclusion.sentence =
            QStringLiteral("The application runs in a %1 sandbox%2 that shows no GPU (%3), so %4.")
                .arg(flatpak ? QStringLiteral("Flatpak") : QStringLiteral("Snap"), app,
                     facts.gpus.isEmpty() ? QStringLiteral("no DRM device in sysfs")
                                          : QStringLiteral("no GPU with a kernel driver that renders"),
                     whatTheProbeGot(facts));
        // When the application's name is unknown the command is still shown, with NAME where the
        // reader has to fill it in.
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
    // With several such GPUs the last one that reports a version decides. The version stays empty
    // when no GPU uses NVIDIA's driver or none reports one, and the Flatpak advice then falls back
    // to the general update.
    QString nvidiaVersion;
    for (const GpuDevice& gpu : facts.gpus)
        if (gpu.driver == QLatin1String("nvidia") && !gpu.driverVersion.isEmpty())
            nvidiaVersion = gpu.driverVersion;
    // The extension's name carries the driver's version with dashes, so a version 1.2.3 asks for
    // the package ending in nvidia-1-2-3. replace() changes the string it is called on, hence the
    // temporary copy.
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

// Called when the probe answered with a software renderer. The cases narrow step by step: no GPU,
// only virtual adapters, no GPU with a kernel driver that renders, another GPU that could take
// over, and last a default GPU whose OpenGL driver does not work. Later cases rely on the earlier
// returns, for example when they take front() of a list.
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
    // canAccelerate() splits the GPUs that have a kernel driver able to render from those merely
    // present in the machine. The latter still count for the messages about virtual adapters and
    // missing kernel drivers.
    QList<GpuDevice> accelerating;
    for (const GpuDevice& gpu : facts.gpus)
        if (gpu.canAccelerate())
            accelerating.append(gpu);
    // Starts out true, which would be wrong for an empty list, but the case without GPUs has
    // already returned. One real GPU among them makes it false and leads on to the cases for
    // physical machines.
    bool allVirtual = true;
    for (const GpuDevice& gpu : facts.gpus)
        allVirtual = allVirtual && isVirtualAdapter(gpu);
    if (allVirtual) {
        // An adapter that can accelerate is preferred for the message; failing that, the first one
        // listed. Either way the list that is used has an entry.
        const GpuDevice& gpu = accelerating.isEmpty() ? facts.gpus.front() : accelerating.front();
        conclusion.situation = Situation::VirtualGpu;
        const QStringList drivers = mesaDriversFor(gpu.driver);
        // Looks at the first Mesa driver for the adapter and only at a known absence. It adds a
        // clause to the sentence and an install step to the advice, but the situation stays
        // VirtualGpu, as the machine's 3D setting is needed in any case.
        const bool mesaMissing = !drivers.isEmpty() && facts.missingMesaDrivers.contains(drivers.front());
        conclusion.sentence =
            software +
            QStringLiteral(" on a virtual machine's display adapter, %1, which renders OpenGL only "
                           "when the machine's 3D acceleration is on%2.")
                .arg(gpuDescription(gpu),
                     mesaMissing ? QStringLiteral(", and Mesa's driver for it (%1_dri.so) is not installed")
                                       .arg(drivers.front())
                                 : QString());
        // Either the kernel driver or the vendor identifies the adapter, so the special advice
        // also appears when no driver is bound to it.
        const bool hyperV = gpu.driver == QLatin1String("hyperv_drm") || gpu.vendorId == 0x1414u;
        if (hyperV) {
            // Hyper-V's synthetic adapter has no 3D of its own; only a GPU of the host renders.
            conclusion.nextStep = QStringLiteral(
                "Hyper-V's display adapter has no 3D: give the virtual machine a GPU of the host "
                "(GPU partitioning, Add-VMGpuPartitionAdapter, or discrete device assignment), or "
                "run the application on the host.");
            return conclusion;
        }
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
    // GPUs exist and at least one is not virtual, but the kernel offers no rendering on any of
    // them. No variable and no Mesa package helps before that is solved, so this comes ahead of
    // the checks for offload and libraries.
    if (accelerating.isEmpty()) {
        conclusion.situation = Situation::SoftwareNoKernelDriver;
        conclusion.sentence =
            software + QStringLiteral(": no GPU of the machine has a kernel driver that renders "
                                      "(%1).")
                           .arg(gpuDescription(facts.gpus.front()));
        conclusion.nextStep = QStringLiteral("Install and load the GPU's kernel driver (%1), then start the "
                                             "application again.")
                                  .arg(kernelDriversOf(facts.gpus.front()));
        return conclusion;
    }
    // The GPU the driver renders on by default: the boot GPU, or the first that can render.
    GpuDevice home = accelerating.front();
    // A boot GPU replaces the first choice only if it can render, since the loop runs over the
    // accelerating ones alone.
    for (const GpuDevice& gpu : accelerating)
        if (gpu.bootGpu) {
            home = gpu;
            break;
        }
    const std::optional<GpuDevice> other = idleGpu(facts);
    // Collects one reason why the other GPU is no way out, from the facts or, if they have none,
    // from a trial that did not help. An empty text means that offload is still worth advising.
    // The wording fits after "cannot help: " in the sentence further down.
    QString otherBlocker = other ? deviceBlocker(facts, *other) : QString();
    if (other && otherBlocker.isEmpty())
        if (const TrialResult* refuted = triedInVain(facts, TrialStep{offloadVariables(*other), {}}))
            otherBlocker =
                QStringLiteral("started with %1, %2")
                    .arg(offloadVariables(*other).join(QLatin1Char(' ')), trialOutcomeText(*refuted));
    // Offload is advised only when the default GPU's own driver files are not known to be absent.
    // If they are, that gap is reported first, even though nothing speaks against the other GPU.
    if (other && !glFilesAbsent(facts, home) && otherBlocker.isEmpty()) {
        conclusion.situation = Situation::SoftwareOffload;
        conclusion.tryVariables = offloadVariables(*other);
        conclusion.sentence =
            software + QStringLiteral(" while the GPU %1 sits idle.").arg(gpuDescription(*other));
        conclusion.nextStep = QStringLiteral("Start the application with %1, so that it renders on that GPU.")
                                  .arg(conclusion.tryVariables.join(QLatin1Char(' ')));
        return conclusion;
    }
    conclusion.situation = Situation::SoftwareDriverMissing;
    const QString homeBlocker = deviceBlocker(facts, home);
    bool mesaInstalled = false;
    const QString mesaDriver = mesaDriverOf(facts, home, &mesaInstalled);
    QString why;
    // From the firmest cause to the vaguest: a blocker the facts prove, then libraries that are
    // installed but do not render, then a general statement. The choice of nextStep below follows
    // the same order, so reason and remedy belong together.
    if (!homeBlocker.isEmpty())
        why = homeBlocker;
    else if (home.driver == QLatin1String("nvidia") && facts.glxVendors.contains(QLatin1String("nvidia")))
        why = QStringLiteral("NVIDIA's GLX library is installed, yet it does not render here");
    else if (mesaInstalled)
        why = QStringLiteral("Mesa's driver for it (%1_dri.so) is installed, yet it does not render here")
                  .arg(mesaDriver);
    else
        why = QStringLiteral("its OpenGL driver is missing or cannot open the device");
    conclusion.sentence =
        software + QStringLiteral(" although the machine has the GPU %1: %2.").arg(gpuDescription(home), why);
    // idleGpu() can return the home GPU itself when no GPU is marked as the boot GPU and the
    // context's GPU is unknown. Comparing the cards keeps the sentence from calling one GPU both
    // the broken default and a useless alternative.
    if (other && other->card != home.card)
        conclusion.sentence +=
            QStringLiteral(" Offload to the GPU %1 cannot help: %2.")
                .arg(gpuDescription(*other), otherBlocker.isEmpty()
                                                 ? QStringLiteral("the default GPU's driver fails first")
                                                 : otherBlocker);
    // blockerStep() may be called here because homeBlocker is its precondition: the text came from
    // deviceBlocker() for the same GPU.
    if (!homeBlocker.isEmpty())
        conclusion.nextStep =
            blockerStep(facts, home) + QStringLiteral(", then start the application again.");
    else if (home.driver == QLatin1String("nvidia"))
        conclusion.nextStep =
            QStringLiteral(
                "Reinstall NVIDIA's driver so that its libraries match its kernel module%1, then start "
                "the application again.")
                .arg(nvidiaVersionText(home));
    else if (mesaInstalled)
        conclusion.nextStep =
            QStringLiteral(
                "Start the application on the session's own display, not on Xvfb or a VNC server's; if "
                "it runs there, LIBGL_DEBUG=verbose shows why %1 does not load.")
                .arg(mesaDriver + QLatin1String("_dri.so"));
    else
        conclusion.nextStep =
            QStringLiteral("Install Mesa's OpenGL drivers (Debian: libgl1-mesa-dri), and check that the user "
                           "may open /dev/dri (the video and render groups).");
    return conclusion;
}

// Reached with a hardware renderer whose major version is below 3; the software case has its own
// wording in concludeFromFacts().
Conclusion versionTooLow(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::Version;
    QString offered;
    // toInt() turns an empty or unreadable version into 0, so the remark is left out then. "4.6"
    // gives 4 and is mentioned; "2.1" gives 2 and is not, since it would not meet the
    // application's need either.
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
    // Both names appear when both are set, as the facts do not say here which of them Qt used.
    // With neither, a general phrase keeps the sentences that put this in brackets readable.
    QStringList names;
    if (!facts.displayName.isEmpty())
        names.append(QStringLiteral("DISPLAY %1").arg(quoted(facts.displayName)));
    if (!facts.waylandDisplayName.isEmpty())
        names.append(QStringLiteral("WAYLAND_DISPLAY %1").arg(quoted(facts.waylandDisplayName)));
    return names.isEmpty() ? QStringLiteral("the platform's default display")
                           : names.join(QLatin1String(", "));
}

// Called when the display was not opened, so nothing is known about OpenGL. The order matters: a
// server that stays silent, then one that answers with a refusal, then a Wayland session reached
// over X11, and last any other failure. Only the Wayland case leaves something to try by itself.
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
    // The refusal is recognised by the wording of the X libraries inside facts.error. An error in
    // other words falls through to the cases below, where it is still quoted.
    if (facts.error.contains(QLatin1String("Authorization required")) ||
        facts.error.contains(QLatin1String("No protocol specified")) ||
        facts.error.contains(QLatin1String("Invalid MIT-MAGIC-COOKIE"))) {
        // The server runs and answers: it refuses this user, whose authorisation it does not hold.
        conclusion.situation = Situation::DisplayRefused;
        conclusion.sentence =
            QStringLiteral("The X server (%1) runs, but refuses this user (%2), so the check could not run.")
                .arg(displayNames(facts), facts.error);
        conclusion.nextStep =
            QStringLiteral("Run the check as the user who owns the session, or give this user the session's "
                           "authorisation (XAUTHORITY naming its .Xauthority, or xhost +si:localuser:NAME "
                           "run in the session).");
        return conclusion;
    }
    // Options after the first colon are cut off, so that the name alone is compared.
    const QString platform = facts.qtPlatform.section(QLatin1Char(':'), 0, 0);
    // Set when starting on Wayland has been tried and did not help. The advice to do so is then
    // skipped, and the general case reports what the trial reached.
    const TrialResult* waylandRefuted =
        triedInVain(facts, TrialStep{{QStringLiteral("QT_QPA_PLATFORM=wayland")}, {}});
    // An empty platform counts as xcb. The case needs a session with WAYLAND_DISPLAY and no
    // DISPLAY: if DISPLAY is set, the X server itself could not be opened and the general text
    // fits better.
    if (facts.displayName.isEmpty() && !facts.waylandDisplayName.isEmpty() &&
        (platform.isEmpty() || platform == QLatin1String("xcb")) && !waylandRefuted) {
        // Qt 5 starts on X11 unless told otherwise; a Wayland session without Xwayland has no DISPLAY.
        conclusion.situation = Situation::WaylandOnXcb;
        conclusion.sentence =
            QStringLiteral("The session is Wayland (WAYLAND_DISPLAY %1) without an X display (DISPLAY is "
                           "unset), and Qt started on X11 (platform xcb), so the check could not run (%2).")
                .arg(quoted(facts.waylandDisplayName), facts.error);
        conclusion.tryVariables = QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland")};
        conclusion.nextStep =
            QStringLiteral("Start the application with QT_QPA_PLATFORM=wayland (Debian: qtwayland5, or "
                           "qt6-wayland for Qt 6), or turn on Xwayland in the session.");
        return conclusion;
    }
    conclusion.situation = Situation::DisplayUnavailable;
    conclusion.sentence =
        QStringLiteral("The display (%1) cannot be opened (%2), so the check could not run.")
            .arg(displayNames(facts), facts.error);
    if (waylandRefuted)
        conclusion.sentence += QStringLiteral(" On Wayland (QT_QPA_PLATFORM=wayland) %1.")
                                   .arg(trialOutcomeText(*waylandRefuted));
    conclusion.nextStep = QStringLiteral(
        "Run the check in the user's graphical session, or set DISPLAY (X11) or WAYLAND_DISPLAY "
        "(Wayland) to a display that runs and that this user may open.");
    return conclusion;
}

// Both display names are empty and the probe gave no answer. The sentence separates a platform the
// tool picked by itself from one that Qt was given, so that the reader does not look for a setting
// nobody made.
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

// GLX is missing on the server's side, so no package on the client mends it. The one way round is
// Qt's EGL integration, offered as a variable unless it has already been used.
Conclusion missingGlx(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::MissingGlx;
    // EGL counts as used up in three cases: Qt already ran with it, Qt ended with no integration,
    // or a trial with that variable did not help. The sentence, the variable and the next step all
    // follow this flag, so they cannot contradict each other.
    const bool eglTried =
        facts.glIntegration == QLatin1String("xcb_egl") || facts.glIntegration == QLatin1String("none") ||
        triedInVain(facts, TrialStep{{QStringLiteral("QT_XCB_GL_INTEGRATION=xcb_egl")}, {}});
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
    // isDriverLoadFailure() judges the lines in the order the loaders wrote them. An empty result
    // doubles as "no failure", and concludeFromFacts() uses it that way before it calls
    // driverLoadFailed().
    const auto found =
        std::find_if(facts.driverLoaderLines.cbegin(), facts.driverLoaderLines.cend(), isDriverLoadFailure);
    return found == facts.driverLoaderLines.cend() ? QString() : *found;
}

// Expects that firstLoadFailure() finds a line; without one the sentence would quote an empty
// reason.
Conclusion driverLoadFailed(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::DriverLoadFailed;
    const QString line = firstLoadFailure(facts);
    conclusion.sentence =
        QStringLiteral("The OpenGL driver did not load, and its loader says why: %1; so %2.")
            .arg(quoted(line), whatTheProbeGot(facts));
    // A refused device is a matter of groups, and installing packages would not change it. Any
    // other failure is taken as a driver that is missing or of the wrong architecture.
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
    // Reads the environment and not facts.qtPlatform, because a platform that the tool chose must
    // not be blamed on the user. The name is compared without its options, but the result keeps
    // them, so that the sentence shows the value as it was set.
    const QString platform = valueOf(facts, "QT_QPA_PLATFORM");
    for (const char* name : platformsWithoutOpengl)
        if (platform.section(QLatin1Char(':'), 0, 0) == QLatin1String(name))
            return QStringLiteral("QT_QPA_PLATFORM=") + platform;
    return QString();
}

// Under Strict, what a passing check owes its reader about the list it was checked against: that
// there was none, or that the download failed and an older list stood in.
QString listNote(const ConclusionFacts& facts)
{
    // The text starts with a blank and is appended to a finished sentence. It stays empty when the
    // check was not strict or when the source of the list is unknown.
    if (!facts.strict || facts.listSource.isEmpty())
        return QString();
    // Tested ahead of downloadTaken, because without any list the renderer was not checked at all,
    // and that has to be said first.
    if (facts.listSource == QLatin1String("none"))
        return QStringLiteral(
                   " The renderer went unchecked: no block list was at hand (download %1, no cache, no "
                   "fallback file).")
            .arg(facts.downloadText);
    if (facts.downloadTaken)
        return QString();
    if (facts.listSource == QLatin1String("cache"))
        return QStringLiteral(
                   " The download failed (%1), so the renderer was checked against the cached list%2.")
            .arg(facts.downloadText,
                 facts.listAge.isEmpty() ? QString() : QStringLiteral(", %1").arg(facts.listAge));
    // Whatever source is neither "none" nor "cache" is described as the fallback file, with the
    // path of the list in use.
    return QStringLiteral(
               " The download failed (%1), so the renderer was checked against the fallback file %2.")
        .arg(facts.downloadText, facts.blockListPath);
}

// Slashes at the end are dropped before the comparison, so "/usr/lib/dri/" equals "/usr/lib/dri".
// The paths are compared as text: links are not resolved, and another spelling of the same folder
// does not match. remove() works in place, hence the copy of dir.
bool isStandardDriDirectory(const QString& dir)
{
    for (const QString& libraryDir : libraryDirectories())
        if (QString(dir).remove(QRegularExpression(QStringLiteral("/+$"))) ==
            libraryDir + QLatin1String("/dri"))
            return true;
    return false;
}

// "3.3", "4.5COMPAT", "3.2FC": what Mesa takes as a version override; anything else it ignores.
bool isMesaVersion(const QString& value)
{
    // The expression is static, so it is compiled once. It is anchored at both ends: " 3.3 "
    // passes after trimming, while "4" and "3.3 core" do not.
    static const QRegularExpression version(QStringLiteral("^[0-9]+\\.[0-9]+(FC|COMPAT)?$"));
    return version.match(value.trimmed()).hasMatch();
}

// Whether a forcing variable is known, from the report's own facts, to change nothing here: Qt's
// default integration, the only GLX vendor there is, Debian's own driver folder, a version override
// that Mesa ignores or that did not bring the version below the application's.
bool harmless(const ConclusionFacts& facts, const QString& assignment)
{
    // The name ends at the first '=' and the value is all that follows, further '=' signs
    // included. A true result drops the variable from the list of suspects in concludeFromFacts(),
    // so a case belongs here only if the facts rule the variable out as a cause.
    const QString name = assignment.section(QLatin1Char('='), 0, 0);
    const QString value = assignment.section(QLatin1Char('='), 1);
    // xcb_glx is what Qt would choose anyway. It stays a suspect when the X server is known to
    // lack GLX, since it then keeps Qt from the EGL integration.
    if (name == QLatin1String("QT_XCB_GL_INTEGRATION"))
        return value == QLatin1String("xcb_glx") && facts.xServerHasGlx != false;
    if (name == QLatin1String("__GLX_VENDOR_LIBRARY_NAME"))
        return value == QLatin1String("mesa") && !facts.glxVendors.contains(QLatin1String("nvidia"));
    // Every folder in the list must be a standard one; a single other folder could supply a
    // different driver and makes the variable a suspect. Empty parts between colons are ignored.
    if (name == QLatin1String("LIBGL_DRIVERS_PATH")) {
        for (const QString& dir : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            if (!isStandardDriDirectory(dir))
                return false;
        return true;
    }
    // A version override stays a suspect only if Mesa would accept its form and the probe either
    // failed or got a major version below 3. MESA_GL_VERSION_OVERRIDE=2.1 with a resulting OpenGL
    // 2.1 is blamed; with a probe that got 3.3 or more it is not.
    if (isOneOf(name, versionVariables, std::size(versionVariables)))
        return !isMesaVersion(value) || (facts.probeAnswered && facts.majorVersion >= 3);
    return false;
}

// The platform asked for through the environment, without its options; empty when the variable is
// not set. platformWithoutOpengl() differs in that it answers only for the platforms where a
// context cannot be made.
QString platformOf(const ConclusionFacts& facts)
{
    return valueOf(facts, "QT_QPA_PLATFORM").section(QLatin1Char(':'), 0, 0);
}

// The platform plugin the user forced shows no window, or takes the whole screen from the session.
Conclusion platformWithoutWindow(const ConclusionFacts& facts, const QString& platform)
{
    // The check itself passed here, but the user would see no window in the session, which is why
    // this is reported in place of a plain pass. Platforms that begin with "eglfs", and linuxfb,
    // draw on the screen directly; the others that lead here draw nowhere visible.
    Conclusion conclusion;
    conclusion.situation = Situation::PlatformWithoutWindow;
    const bool takesScreen =
        platform.startsWith(QLatin1String("eglfs")) || platform == QLatin1String("linuxfb");
    conclusion.sentence =
        QStringLiteral("The check passed (OpenGL %1 from %2), but QT_QPA_PLATFORM=%3 is forced, on which the "
                       "application %4.")
            .arg(versionText(facts), rendererName(facts), platform,
                 takesScreen ? QStringLiteral("takes the whole screen, outside the desktop session")
                             : QStringLiteral("shows no window"));
    conclusion.unsetVariables = QStringList{QStringLiteral("QT_QPA_PLATFORM")};
    conclusion.nextStep =
        QStringLiteral("Start the application without QT_QPA_PLATFORM, so that Qt picks the "
                       "session's platform (xcb or wayland).");
    return conclusion;
}

// The caller has made sure that the dri directory is known to be missing and that some GPU could
// render, so facts.gpus has an entry for front(). The GPU shows in sysfs while its device nodes do
// not, which points to a sandbox or container that was not handed them. The sandbox is tested
// first because its remedy is a permission of its own.
Conclusion withoutDeviceNodes(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    const QString got = whatTheProbeGot(facts);
    if (!facts.sandbox.isEmpty()) {
        const bool flatpak = facts.sandbox == QLatin1String("flatpak");
        const QString name = facts.sandboxApp.isEmpty() ? QStringLiteral("NAME") : facts.sandboxApp;
        conclusion.situation = Situation::SandboxNoDevice;
        conclusion.sentence =
            QStringLiteral("The application runs in a %1 sandbox%2 that was given no GPU device: the machine "
                           "has the GPU %3, but the sandbox has no %4/dri, so %5.")
                .arg(flatpak ? QStringLiteral("Flatpak") : QStringLiteral("Snap"),
                     facts.sandboxApp.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(facts.sandboxApp),
                     gpuDescription(facts.gpus.front()), facts.devices.root, got);
        conclusion.nextStep =
            flatpak ? QStringLiteral("Give the sandbox the GPU: flatpak override --user --device=dri %1 (or "
                                     "finish-args --device=dri in its manifest), and start it again.")
                          .arg(name)
                    : QStringLiteral(
                          "Connect the snap's opengl interface (snap connect %1:opengl), which gives it "
                          "/dev/dri, and start it again.")
                          .arg(name);
        return conclusion;
    }
    conclusion.situation = Situation::ContainerNoDevice;
    conclusion.sentence =
        QStringLiteral("The machine has the GPU %1, but this process sees no %2/dri (%3), so %4.")
            .arg(gpuDescription(facts.gpus.front()), facts.devices.root,
                 facts.container.isEmpty()
                     ? QStringLiteral("a container or a chroot without the host's devices")
                     : QStringLiteral("a %1 container").arg(facts.container),
                 got);
    conclusion.nextStep =
        QStringLiteral("Pass the host's /dev/dri into the container (docker or podman run --device /dev/dri, "
                       "with the render group: --group-add render), and start the application again.");
    return conclusion;
}

// Under WSL there is no DRM driver to look for: rendering depends on the dxg device and on Mesa's
// d3d12 driver, and the sentence reports the state of both. An empty device root is shown as /dev.
Conclusion insideWsl(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::Wsl;
    const bool d3d12 = facts.mesaDrivers.contains(QLatin1String("d3d12"));
    conclusion.sentence =
        QStringLiteral("The application runs under WSL, where OpenGL reaches the GPU through Windows' driver "
                       "(%1/dxg %2, Mesa's d3d12 driver %3), and %4.")
            .arg(facts.devices.root.isEmpty() ? QStringLiteral("/dev") : facts.devices.root,
                 facts.devices.dxg ? QStringLiteral("present") : QStringLiteral("missing"),
                 d3d12 ? QStringLiteral("installed") : QStringLiteral("not found"), whatTheProbeGot(facts));
    // Only a dxg device known to be missing leads to the shorter advice about Windows' side. If it
    // is present, or the devices were not examined, the advice also covers Mesa's drivers inside
    // WSL.
    conclusion.nextStep =
        facts.devices.known && !facts.devices.dxg
            ? QStringLiteral("Update WSL from Windows (wsl --update) and the Windows GPU driver, so that "
                             "/dev/dxg appears, then start the application again.")
            : QStringLiteral(
                  "Update the Windows GPU driver and WSL (wsl --update), and install Mesa's drivers "
                  "with d3d12 (Debian: libgl1-mesa-dri), then start the application again.");
    return conclusion;
}

// Needs facts.screenDepth to hold a value; the caller tests that together with the limit of 15
// bits.
Conclusion displayDepth(const ConclusionFacts& facts)
{
    Conclusion conclusion;
    conclusion.situation = Situation::DisplayDepth;
    conclusion.sentence =
        QStringLiteral("The display (%1) has a depth of %2 bits, which has no RGB visual for OpenGL, so %3.")
            .arg(displayNames(facts))
            .arg(*facts.screenDepth)
            .arg(whatTheProbeGot(facts));
    conclusion.nextStep = QStringLiteral(
        "Run the display at a depth of 24 bits (Xorg: DefaultDepth 24; Xvfb and Xephyr: -screen 0 "
        "1920x1080x24), then start the application again.");
    return conclusion;
}

// Tells a machine where rendering in software is a fault from one where nothing better can be had;
// needsTrials() and the case of missing device nodes depend on it.
bool anyGpuRenders(const ConclusionFacts& facts)
{
    for (const GpuDevice& gpu : facts.gpus)
        if (gpu.canAccelerate())
            return true;
    return false;
}

Conclusion concludeFromFacts(const ConclusionFacts& facts);

// What "better" means depends on how the first check ended. If it failed in any way, a success is
// enough. If it passed in software, a success counts only when it no longer renders in software,
// otherwise the step gained nothing. conclude(), triedInVain() and clearedVariables() all judge by
// this one rule, so advice and refutation cannot disagree.
bool madeBetter(const ConclusionFacts& facts, const TrialResult& trial)
{
    if (trial.outcome != QLatin1String("success"))
        return false;
    // The trials run Tolerant, without the block list: for a blocked renderer only another
    // renderer, one the entry does not name, is better.
    if (facts.blockedBy)
        return trial.renderer != facts.renderer &&
               !trial.renderer.contains(*facts.blockedBy, Qt::CaseInsensitive);
    if (facts.display != ConclusionFacts::Display::Opened || !facts.finished || !facts.passed)
        return true;
    return facts.softwareRendering && !trial.softwareRendering;
}

// The trial of exactly that step, which made nothing better; null when it was not tried or helped.
const TrialResult* triedInVain(const ConclusionFacts& facts, const TrialStep& step)
{
    // The step has to be equal in both lists, what it sets and what it unsets. A trial that set
    // the same variables while also removing others does not refute the plain step.
    for (const TrialResult& trial : facts.trials)
        if (trial.step == step && !madeBetter(facts, trial))
            return &trial;
    return nullptr;
}

// The variables whose removal was tried and changed nothing for the better: not a cause.
QStringList clearedVariables(const ConclusionFacts& facts)
{
    // Only trials that removed variables and set none are used. Where something was set as well,
    // the failure may be due to that, and the removed variables stay under suspicion.
    QStringList cleared;
    for (const TrialResult& trial : facts.trials)
        if (!madeBetter(facts, trial) && trial.step.set.isEmpty())
            cleared += trial.step.unset;
    return cleared;
}

// What a trial reached, for a sentence: "the check still gets 'llvmpipe' (software-driver-missing)".
QString trialOutcomeText(const TrialResult& trial)
{
    // Every result is a clause without a full stop, for use after a comma or inside brackets. The
    // outcomes that never reached a renderer come first; the rest are told as "passes" or "fails".
    // A success on renderer X in situation S reads: the check passes on 'X' (S).
    if (trial.outcome == QLatin1String("timed-out"))
        return QStringLiteral("the check did not end within %1 s").arg(trialSeconds);
    if (trial.outcome == QLatin1String("crashed"))
        return QStringLiteral("the check crashed");
    if (trial.outcome == QLatin1String("not-started"))
        return QStringLiteral("the check could not be started");
    // An error that still names a renderer goes on to the general wording, so that the renderer is
    // not lost.
    if (trial.outcome == QLatin1String("error") && trial.renderer.isEmpty())
        return QStringLiteral("the check could not run (%1)").arg(trial.situation);
    const QString where = trial.renderer.isEmpty() ? QStringLiteral("no renderer") : quoted(trial.renderer);
    return QStringLiteral("the check %1 on %2 (%3)")
        .arg(trial.outcome == QLatin1String("success") ? QStringLiteral("passes") : QStringLiteral("fails"),
             where, trial.situation);
}

} // namespace

// Returns the assignments in the order of the environment, judged by name and value alone. Whether
// they matter in the case at hand is decided later by harmless() and the trials. Example:
// GALLIUM_DRIVER=llvmpipe is listed, LIBGL_ALWAYS_SOFTWARE=0 is not, and
// __GLX_VENDOR_LIBRARY_NAME=nvidia is left to offloadRequest().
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

namespace {

// A chain in which the first case that fits gives the answer, so the order is the logic: failures
// that kept the check from running, then the block list, then a pass, then causes from the
// environment, the session and the confinement, and last the driver. Moving a case changes which
// cause is named when several apply. The trials already run take part through clearedVariables()
// and triedInVain(), so the same facts can lead further down once a suspect is ruled out.
Conclusion concludeFromFacts(const ConclusionFacts& facts)
{
    // Names whose removal did not help. They are left out below, which lets the chain go on to the
    // cause behind them.
    const QStringList cleared = clearedVariables(facts);
    if (facts.display != ConclusionFacts::Display::Opened)
        return displayFailure(facts);
    // A check stopped before the probe ran: the reason is the whole story.
    if (!facts.finished && !facts.probeAnswered && facts.probeError.isEmpty())
        return {Situation::Error,
                QStringLiteral("The check did not run: %1.").arg(facts.error),
                QStringLiteral("Correct what the error names, then run the check again."),
                {},
                {}};
    // A check that could not finish because the probe failed is explained by the probe.
    if (!facts.finished && facts.probeAnswered)
        return {Situation::Error,
                QStringLiteral("The check did not finish: %1.").arg(facts.error),
                QStringLiteral("Correct what the error names, then run the check again."),
                {},
                {}};
    // Comes before the pass and the environment: an entry in the block list is a definite reason,
    // whatever else may be set.
    if (facts.blockedBy)
        return blocked(facts);
    const QString forcedPlatform = platformOf(facts);
    // A fixed answer asks no platform for a window, so the platform says nothing of the
    // application's.
    if (facts.passed && facts.probeAnswered && !facts.probeFixed && !forcedPlatform.isEmpty() &&
        (!facts.displayName.isEmpty() || !facts.waylandDisplayName.isEmpty()) &&
        (forcedPlatform == QLatin1String("offscreen") || forcedPlatform == QLatin1String("minimal") ||
         forcedPlatform.startsWith(QLatin1String("eglfs")) || forcedPlatform == QLatin1String("linuxfb") ||
         forcedPlatform == QLatin1String("vnc") || forcedPlatform == QLatin1String("minimalegl")))
        return platformWithoutWindow(facts, forcedPlatform);
    // Only a pass on hardware ends here. A pass in software goes on through the chain, so that the
    // user learns why the GPU is not used.
    if (facts.passed && facts.probeAnswered && !facts.softwareRendering) {
        const QString where =
            facts.contextGpu
                ? QStringLiteral(" on the GPU %1").arg(gpuDescription(facts.gpus[*facts.contextGpu]))
                : QString();
        return {Situation::Passed,
                QStringLiteral("The check passed: OpenGL %1 from %2%3.")
                        .arg(versionText(facts), rendererName(facts), where) +
                    listNote(facts),
                QStringLiteral("Nothing to try."),
                {},
                {}};
    }
    // Without a display no variable or driver is to blame, so this is settled before the
    // environment is searched.
    if (!facts.probeAnswered && facts.displayName.isEmpty() && facts.waylandDisplayName.isEmpty())
        return noDisplay(facts);
    // A variable is blamed where the facts leave it a cause, and not where removing it was tried in
    // vain.
    QStringList forcing;
    // Two filters apply: harmless() removes what the facts clear, and cleared removes what a trial
    // has cleared. With nothing left, the chain moves on as if the variables were not set.
    for (const QString& assignment : forcingVariables(facts.environment))
        if (!harmless(facts, assignment) && !cleared.contains(assignment.section(QLatin1Char('='), 0, 0)))
            forcing.append(assignment);
    // A platform without OpenGL explains a missing context but not a poor one, so it is added only
    // when the probe got no answer.
    const QString platform = platformWithoutOpengl(facts);
    if (!facts.probeAnswered && !platform.isEmpty() && !cleared.contains(QStringLiteral("QT_QPA_PLATFORM")))
        forcing.append(platform);
    if (!forcing.isEmpty())
        return forcedByEnvironment(facts, forcing);
    // A request for offload is looked at only when the outcome is bad. If the check passed on
    // hardware, it has returned above.
    const QStringList offload = offloadRequest(facts);
    if (!offload.isEmpty() && (!facts.probeAnswered || facts.softwareRendering || !facts.passed))
        return offloadUnavailable(facts, offload);
    if (!facts.remoteSession.isEmpty())
        return remoteSession(facts);
    // Marks the cases where the GPU did not render. The WSL and device node cases need it, because
    // a hardware context with too low a version is not explained by missing devices.
    const bool notOnGpu = !facts.probeAnswered || facts.softwareRendering;
    if (notOnGpu && facts.wsl)
        return insideWsl(facts);
    if (notOnGpu && facts.devices.known && !facts.devices.driDirectory && anyGpuRenders(facts))
        return withoutDeviceNodes(facts);
    // Tested after the missing device nodes, for which a sandbox gets more exact advice. What
    // remains is a sandbox that has the devices, or about which that is not known.
    if (!facts.sandbox.isEmpty())
        return sandbox(facts);
    // At less than 15 bits, 8 for example, the display offers no RGB visual. This stands before
    // the GLX and loader cases because it makes a context fail even where both are in order.
    if (!facts.probeAnswered && facts.screenDepth && *facts.screenDepth < 15)
        return displayDepth(facts);
    if (!facts.probeAnswered && facts.xServerHasGlx == false)
        return missingGlx(facts);
    // The loader's own words are better evidence than the guesses below, so they are used as soon
    // as one of its lines reports a failure.
    if ((!facts.probeAnswered || facts.softwareRendering) && !firstLoadFailure(facts).isEmpty())
        return driverLoadFailed(facts);
    // No cause was found for the missing context. The GLX vendors decide the advice: with none
    // installed the libraries are the next step, otherwise the reader is sent to the driver's
    // debug output.
    if (!facts.probeAnswered)
        return {Situation::NoContext,
                QStringLiteral("No OpenGL context could be made: %1.").arg(facts.probeError),
                facts.glxVendors.isEmpty()
                    ? QStringLiteral(
                          "Install the OpenGL libraries of the graphics driver (Debian: libgl1-mesa-dri and "
                          "libglx-mesa0, or the vendor's), and run on a Qt platform with OpenGL (xcb or "
                          "wayland).")
                    : QStringLiteral(
                          "Run on a Qt platform with OpenGL (xcb or wayland); the OpenGL libraries are "
                          "installed (GLX vendors %1), and LIBGL_DEBUG=verbose EGL_LOG_LEVEL=debug show "
                          "what the driver says.")
                          .arg(facts.glxVendors.join(QLatin1String(", "))),
                {},
                {}};
    if (facts.softwareRendering) {
        Conclusion conclusion = softwareRendering(facts);
        // The explanation of why software is in use is kept, with its next step and variables;
        // only the situation changes, and a second sentence gives the version.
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
    // Reached when a context on hardware with a sufficient version exists and still the check did
    // not pass, so none of the causes above applies.
    return {Situation::Failed,
            QStringLiteral("The check failed, for a reason its log line names."),
            QStringLiteral("Send this report to support."),
            {},
            {}};
}

} // namespace

// Trials are pointless in two cases: when the display does not answer, since each start would meet
// the same silent server, and when nothing can be improved. The latter is a complete pass on
// hardware, or a pass in software on a machine where no GPU can render. A pass in software beside
// a usable GPU does need trials.
bool needsTrials(const ConclusionFacts& facts)
{
    if (facts.display == ConclusionFacts::Display::NoAnswer)
        return false;
    return !(facts.display == ConclusionFacts::Display::Opened && facts.finished && facts.passed &&
             facts.probeAnswered && !(facts.softwareRendering && anyGpuRenders(facts)));
}

// Lists what to try, most promising first. The order counts twice: the limit cuts off the end, and
// conclude() takes the first trial that made things better. No step is run here.
QList<TrialStep> candidateSteps(const ConclusionFacts& facts)
{
    if (!needsTrials(facts))
        return {};
    const bool opened = facts.display == ConclusionFacts::Display::Opened;
    QList<TrialStep> steps;
    // The single way into the list. It drops a step that changes nothing, one that is already
    // there, and whatever goes beyond maxTrials.
    const auto add = [&steps](const QStringList& set, const QStringList& unset) {
        const TrialStep step{set, unset};
        if ((!set.isEmpty() || !unset.isEmpty()) && !steps.contains(step) && steps.size() < maxTrials)
            steps.append(step);
    };
    // Works on a copy without trials, so that the first conclusion rests on the facts alone and
    // the same steps come out whether or not trials have been run.
    ConclusionFacts untried = facts;
    untried.trials.clear();
    const Conclusion first = concludeFromFacts(untried);
    add(first.tryVariables, first.unsetVariables);
    // What the conclusion would advise once the variables it blames were cleared.
    if (!first.unsetVariables.isEmpty() && first.tryVariables.isEmpty()) {
        // A made-up failed trial that puts the blamed variables among the cleared ones, so that
        // the second conclusion looks past them. With GALLIUM_DRIVER=llvmpipe on a laptop with a
        // second, idle GPU on a Mesa driver, the first step removes GALLIUM_DRIVER. The second
        // conclusion then finds the idle GPU, and the second step sets DRI_PRIME=1 with
        // GALLIUM_DRIVER still removed.
        untried.trials.append(
            TrialResult{TrialStep{{}, first.unsetVariables}, QStringLiteral("failed"), {}, {}, {}, 0});
        // Tried together with the first: the blamed variables stay removed.
        const Conclusion second = concludeFromFacts(untried);
        // Starts from the names already removed and adds new ones without doubling any. If this
        // brings neither a variable to set nor another to remove, the step would repeat the first
        // and is not added.
        QStringList unset = first.unsetVariables;
        for (const QString& name : second.unsetVariables)
            if (!unset.contains(name))
                unset.append(name);
        if (!second.tryVariables.isEmpty() || unset != first.unsetVariables)
            add(second.tryVariables, unset);
    }
    // The session's other display platform.
    const QString platform = facts.qtPlatform.section(QLatin1Char(':'), 0, 0);
    // Independent of the conclusion: if the session offers the other display system as well,
    // starting there may get round a fault that the facts do not show. Only the one not in use is
    // added.
    if (!facts.waylandDisplayName.isEmpty() && platform != QLatin1String("wayland"))
        add({QStringLiteral("QT_QPA_PLATFORM=wayland")}, {});
    if (!facts.displayName.isEmpty() && platform == QLatin1String("wayland"))
        add({QStringLiteral("QT_QPA_PLATFORM=xcb")}, {});
    // Qt's EGL integration where its GLX one gave no context.
    if (opened && !facts.probeAnswered && facts.glIntegration == QLatin1String("xcb_glx"))
        add({QStringLiteral("QT_XCB_GL_INTEGRATION=xcb_egl")}, {});
    // May hold fewer than maxTrials steps, or none when the conclusion names no variables and the
    // session has no alternative.
    return steps;
}

// A settings file set aside is said in the report, not only on standard error: the counter and
// the notice request it held are gone for the application.
QString setAsideNote(const ConclusionFacts& facts)
{
    // The text begins with a blank because conclude() appends it to the sentence, and it is empty
    // when no file was set aside. With settingsOriginal filled, the check worked on a copy and the
    // customer's file is still in place, so the warning concerns the application's next start;
    // otherwise the file itself was moved.
    if (facts.settingsSetAside.isEmpty())
        return QString();
    if (!facts.settingsOriginal.isEmpty())
        return QStringLiteral(" The copy of the settings file could not be read and was set aside, so the "
                              "application would set the customer's own %1 aside at its next start.")
            .arg(facts.settingsOriginal);
    return QStringLiteral(" The settings file could not be read and was set aside as %1; the check started "
                          "from a new one.")
        .arg(facts.settingsSetAside);
}

// Joins the diagnosis with the results of the trials. concludeFromFacts() supplies the situation,
// which stays as it is; the trials may replace only the advice and add to the sentence. A step
// that was seen to help beats the one derived from the facts, and one that was seen not to help is
// withdrawn.
Conclusion conclude(const ConclusionFacts& facts)
{
    Conclusion conclusion = concludeFromFacts(facts);
    // Added before the early returns, so that the notice appears after a pass too.
    conclusion.sentence += setAsideNote(facts);
    if (conclusion.situation == Situation::Passed)
        return conclusion;
    conclusion.trial = NextStepTrial::NotTried;
    // Without trials the advice stands as derived, marked NotTried so that a reader knows nobody
    // has tested it.
    if (!facts.trialsRun)
        return conclusion;
    for (const TrialResult& trial : facts.trials) {
        if (!madeBetter(facts, trial))
            continue;
        // The sentence mentions the trial only when it differs from the advice; otherwise the next
        // step below says the same already.
        const TrialStep advised{conclusion.tryVariables, conclusion.unsetVariables};
        if (!(trial.step == advised))
            conclusion.sentence +=
                QStringLiteral(" Started %1, %2.").arg(stepText(trial.step), trialOutcomeText(trial));
        // Text and variables are replaced together, so that a script acting on the lists does just
        // what the sentence describes. A trial that passes but still renders in software can win
        // after a failed check, and the text then says so.
        conclusion.tryVariables = trial.step.set;
        conclusion.unsetVariables = trial.step.unset;
        conclusion.nextStep =
            QStringLiteral("Start the application %1 (tried: %2%3).")
                .arg(stepText(trial.step), trialOutcomeText(trial),
                     trial.softwareRendering ? QStringLiteral(", still in software") : QString());
        conclusion.trial = NextStepTrial::Tried;
        return conclusion;
    }
    // Advice that its own trial refuted is not given.
    const TrialStep advised{conclusion.tryVariables, conclusion.unsetVariables};
    // Reached when no trial made anything better. Advice without variables, such as installing a
    // package, matches no trial, because candidateSteps() leaves out empty steps, and so it stays.
    // Refuted variables are cleared so that they are not acted on, after stepText() has used them
    // for the sentence.
    if (const TrialResult* refuted = triedInVain(facts, advised)) {
        conclusion.sentence += QStringLiteral(" Started %1, %2, so that is not the way.")
                                   .arg(stepText(advised), trialOutcomeText(*refuted));
        conclusion.tryVariables.clear();
        conclusion.unsetVariables.clear();
        conclusion.nextStep =
            QStringLiteral("Send this report to support: none of the steps tried made the check "
                           "better.");
    }
    return conclusion;
}

} // namespace OpenglCheck

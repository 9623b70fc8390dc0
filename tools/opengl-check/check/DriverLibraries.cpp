// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "DriverLibraries.h"

#include "SmallFiles.h"

#include <QRegularExpression>

namespace OpenglCheck {

namespace {

// Tells which OpenGL driver files are present for a list of GPUs. collectDriverLibraries gathers
// the directories and the environment's requests, then hands them to findDriverLibraries, which
// takes its directories and the requested vendor as arguments and so can be pointed at another
// tree. A table links a GPU's kernel driver to the Mesa drivers that may serve it.
struct MesaDrivers
{
    const char* kernelDriver;
    const char* mesaDrivers; // separated by spaces, the preferred one first
};

const MesaDrivers mesaDriverTable[] = {
    {"amdgpu", "radeonsi"}, {"radeon", "r600 r300"}, {"i915", "iris crocus i965"},
    {"xe", "iris"},         {"nouveau", "nouveau"},  {"virtio_gpu", "virtio_gpu"},
    {"vmwgfx", "vmwgfx"},   {"msm", "msm"},          {"panfrost", "panfrost"},
    {"lima", "lima"},       {"v3d", "v3d"},          {"vc4", "vc4"},
    {"etnaviv", "etnaviv"},
};

constexpr int maxDriDirs = 8; // of LIBGL_DRIVERS_PATH, a variable anyone may set

// A vendor or driver name as a file name may carry it: a plain word.
bool isPlainName(const QString& name)
{
    // A slash or a dot does not pass, so a vendor name taken from the environment cannot lead the
    // lookup out of the searched directories.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    return plain.match(name).hasMatch();
}

bool foundIn(const QStringList& dirs, const QString& file)
{
    for (const QString& dir : dirs)
        if (isRegularFile(dir + QLatin1Char('/') + file))
            return true;
    return false;
}

} // namespace

QStringList mesaDriversFor(const QString& kernelDriver)
{
    // The match is exact: "radeon" gives r600 and r300, while "nvidia" has no row and gives an
    // empty list.
    for (const MesaDrivers& row : mesaDriverTable)
        if (kernelDriver == QLatin1String(row.kernelDriver))
            return QString::fromLatin1(row.mesaDrivers).split(QLatin1Char(' '));
    return {};
}

QStringList libraryDirectories()
{
    QStringList dirs;
#ifdef OPENGL_CHECK_MULTIARCH
    // Skipped when the macro is an empty string, as the path would then be /usr/lib/ itself, which
    // is added below anyway.
    if (*OPENGL_CHECK_MULTIARCH)
        dirs << QStringLiteral("/usr/lib/" OPENGL_CHECK_MULTIARCH);
#endif
    dirs << QStringLiteral("/usr/lib64") << QStringLiteral("/usr/lib");
    return dirs;
}

DriverLibraries findDriverLibraries(const QList<GpuDevice>& gpus, const QStringList& libraryDirs,
                                    const QStringList& driDirs, const QString& requestedGlxVendor)
{
    DriverLibraries found;
    found.searchedDirs = libraryDirs;
    // Debian keeps NVIDIA's libraries in a directory of their own, with links beside the others.
    QStringList glxDirs = libraryDirs;
    for (const QString& dir : libraryDirs)
        glxDirs << dir + QLatin1String("/nvidia/current");
    QStringList vendors{QStringLiteral("mesa"), QStringLiteral("nvidia")};
    if (isPlainName(requestedGlxVendor) && !vendors.contains(requestedGlxVendor))
        vendors << requestedGlxVendor;
    for (const QString& vendor : vendors)
        if (foundIn(glxDirs, QStringLiteral("libGLX_%1.so.0").arg(vendor)))
            found.glxVendors << vendor;

    for (const GpuDevice& gpu : gpus) {
        const QStringList candidates = mesaDriversFor(gpu.driver);
        bool any = false;
        for (const QString& driver : candidates) {
            // A driver already found for an earlier GPU serves this one too; it is neither looked
            // up again nor listed twice.
            if (found.mesaDrivers.contains(driver)) {
                any = true;
                continue;
            }
            if (foundIn(driDirs, driver + QLatin1String("_dri.so"))) {
                found.mesaDrivers << driver;
                any = true;
            }
        }
        // Only the preferred driver is named as missing, and only when no candidate was found: a
        // radeon GPU with just r300 installed misses nothing, with neither file it misses r600. A
        // GPU without candidates is never reported.
        if (!any && !candidates.isEmpty() && !found.missingMesa.contains(candidates.front()))
            found.missingMesa << candidates.front();
    }
    return found;
}

DriverLibraries collectDriverLibraries(const QList<GpuDevice>& gpus)
{
    const QStringList libraryDirs = libraryDirectories();
    QStringList driDirs;
    // An unset variable splits into one empty entry, which the test for a leading slash drops.
    const QStringList fromEnvironment = qEnvironmentVariable("LIBGL_DRIVERS_PATH").split(QLatin1Char(':'));
    for (const QString& dir : fromEnvironment.mid(0, maxDriDirs))
        if (dir.startsWith(QLatin1Char('/'))) // empty and relative entries are not Mesa's to search
            driDirs << dir;
    for (const QString& dir : libraryDirs)
        driDirs << dir + QLatin1String("/dri");
    return findDriverLibraries(gpus, libraryDirs, driDirs, qEnvironmentVariable("__GLX_VENDOR_LIBRARY_NAME"));
}

} // namespace OpenglCheck

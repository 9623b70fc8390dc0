// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "GpuFacts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace OpenglCheck {

// Which user-space OpenGL drivers are installed for the machine's GPUs: the GLX vendor libraries
// of libglvnd (libGLX_nvidia.so.0, libGLX_mesa.so.0) and Mesa's DRI drivers (radeonsi_dri.so, ...).
// Only the few files the GPUs and the environment name are looked at, by name; nothing is opened.
struct DriverLibraries
{
    QStringList glxVendors;   // the vendors whose libGLX_<vendor>.so.0 was found: "mesa", "nvidia"
    QStringList mesaDrivers;  // the Mesa drivers found: "radeonsi", "iris"
    QStringList missingMesa;  // the Mesa drivers the GPUs need that were not found
    QStringList searchedDirs; // where they were looked for
};

// The Mesa drivers that can render on a GPU bound to this kernel driver; empty for one that Mesa
// does not drive (nvidia) or does not know.
QStringList mesaDriversFor(const QString& kernelDriver);

// The directories the dynamic loader and Mesa's loader search here: the multiarch one, lib64, lib,
// and for Mesa also LIBGL_DRIVERS_PATH.
QStringList libraryDirectories();

// Looks in libraryDirs (and in their dri/ for Mesa; LIBGL_DRIVERS_PATH's entries are dri
// directories already) for the vendors named, nvidia and mesa, and for the Mesa drivers of the
// GPUs.
DriverLibraries findDriverLibraries(const QList<GpuDevice>& gpus, const QStringList& libraryDirs,
                                    const QStringList& driDirs, const QString& requestedGlxVendor);

DriverLibraries collectDriverLibraries(const QList<GpuDevice>& gpus);

} // namespace OpenglCheck

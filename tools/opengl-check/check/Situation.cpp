// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "Situation.h"

namespace OpenglCheck {

namespace {

// Translates situations into the stable text keys of the JSON report through one constant table.
// Both functions read that table, so the key given for a single situation and the full list of
// keys cannot drift apart.
struct SituationRow
{
    Situation situation;
    const char* key;
};

// The rows keep the order of the enumeration because situationKeys() returns them as they stand.
// An enumerator added without a row still compiles, and is then reported as "error".
constexpr SituationRow situations[] = {
    {Situation::Passed, "passed"},
    {Situation::Blocked, "blocked"},
    {Situation::Environment, "environment"},
    {Situation::RemoteSession, "remote-session"},
    {Situation::Sandbox, "sandbox"},
    {Situation::SandboxNoGpu, "sandbox-no-gpu"},
    {Situation::SoftwareOffload, "software-offload"},
    {Situation::OffloadUnavailable, "offload-unavailable"},
    {Situation::SoftwareDriverMissing, "software-driver-missing"},
    {Situation::DriverLoadFailed, "driver-load-failed"},
    {Situation::SoftwareNoKernelDriver, "software-no-kernel-driver"},
    {Situation::SoftwareNoGpu, "software-no-gpu"},
    {Situation::VirtualGpu, "virtual-gpu"},
    {Situation::Version, "version"},
    {Situation::SoftwareVersion, "software-version"},
    {Situation::MissingGlx, "missing-glx"},
    {Situation::NoDisplay, "no-display"},
    {Situation::DisplayUnavailable, "display-unavailable"},
    {Situation::DisplayNotAnswering, "display-not-answering"},
    {Situation::NoContext, "no-context"},
    {Situation::SandboxNoDevice, "sandbox-no-device"},
    {Situation::ContainerNoDevice, "container-no-device"},
    {Situation::Wsl, "wsl"},
    {Situation::DisplayDepth, "display-depth"},
    {Situation::WaylandOnXcb, "wayland-on-xcb"},
    {Situation::DisplayRefused, "display-refused"},
    {Situation::PlatformWithoutWindow, "platform-without-window"},
    {Situation::Failed, "failed"},
    {Situation::Error, "error"},
};

} // namespace

// Compares values row by row rather than indexing, so the lookup does not depend on row order:
// Situation::Wsl matches at the 23rd row and gives "wsl".
QString situationKey(Situation situation)
{
    for (const SituationRow& row : situations)
        if (row.situation == situation)
            return QString::fromLatin1(row.key);
    // Reached only by a value without a row; the fallback equals the key of Situation::Error, so
    // the result is still one that situationKeys() lists.
    return QStringLiteral("error");
}

QStringList situationKeys()
{
    QStringList keys;
    for (const SituationRow& row : situations)
        keys.append(QString::fromLatin1(row.key));
    return keys;
}

} // namespace OpenglCheck
